// The libFuzzer entry of one target, chosen at build time (QUORVEL_FUZZ_TARGET).
#include "FuzzTargets.h"

#include <cstdlib>
#include <cstring>

namespace {

const FuzzTarget& target()
{
    static const FuzzTarget* const found = [] {
        for (const FuzzTarget* t = fuzzTargets; t->name; ++t) {
            if (std::strcmp(t->name, QUORVEL_FUZZ_TARGET) == 0)
                return t;
        }
        std::abort();
    }();
    return *found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    target().run(data, size);
    return 0;
}
