#pragma once

#include <cstddef>
#include <cstdint>

// The readers of outside input, each as one function of raw bytes: what libFuzzer drives
// (fuzz_<name>, built by `make fuzz`) and what tst_fuzzcases runs over the seeds and over every
// input a fuzzer once found failing (tests/fixtures/fuzz/<name>/). A reader that misbehaves
// trips a sanitizer or one of the checks inside, which abort.
struct FuzzTarget
{
    const char* name;
    void (*run)(const uint8_t* data, size_t size);
    // Seed folders below tests/ (fixtures of real replies and files), separated by ";".
    const char* seeds;
};

// All targets, ended by an entry whose name is null.
extern const FuzzTarget fuzzTargets[];
