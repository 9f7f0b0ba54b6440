/*
 * Lays out the version block at compile time from the build's version numbers and reads version
 * numbers back out of such a block. makeBlock() writes the bytes, resource() hands them out and
 * textOf() checks and decodes a block, so VersionText() takes the executable's own numbers down
 * the same path as a block from elsewhere. Writer and reader must agree on the offsets and on the
 * signature.
 */
#include "rules/uVersionInfo.h"

#include "rules/BuildSettings.h"

#include <QtEndian>
#include <array>
#include <cstdint>

namespace VersionInfo {
namespace {

constexpr std::uint32_t kSignature = 0xFEEF04BD;
// Three 16-bit words take 6 bytes and the 16 UTF-16 units of the key 32; 38 is then padded to a
// multiple of 4.
constexpr int kFixedAt = 40;   // after length, value length, type, L"VS_VERSION_INFO" and padding
constexpr int kFixedSize = 52; // VS_FIXEDFILEINFO
constexpr int kBlockSize = kFixedAt + kFixedSize;

constexpr std::uint32_t kMS =
    (std::uint32_t(QUORVEL_VERSION_MAJOR) << 16) | std::uint32_t(QUORVEL_VERSION_MINOR);
// The + 0 keeps the expression valid when a macro is defined empty, which then counts as 0.
constexpr std::uint32_t kLS =
    (std::uint32_t(QUORVEL_VERSION_PATCH + 0) << 16) | std::uint32_t(QUORVEL_VERSION_TWEAK + 0);

constexpr std::array<unsigned char, kBlockSize> makeBlock()
{
    std::array<unsigned char, kBlockSize> b{};
    auto put16 = [&b](int at, std::uint16_t v) {
        b[at] = v & 0xff;
        b[at + 1] = v >> 8;
    };
    auto put32 = [&b, &put16](int at, std::uint32_t v) {
        put16(at, v & 0xffff);
        put16(at + 2, v >> 16);
    };
    put16(0, kBlockSize); // wLength
    put16(2, kFixedSize); // wValueLength
    put16(4, 0);          // wType: binary
    const char key[] = "VS_VERSION_INFO";
    // 16 units are 15 letters and the terminating zero.
    for (int i = 0; i < 16; ++i)
        put16(6 + 2 * i, std::uint16_t(key[i]));
    const int f = kFixedAt;
    put32(f + 0, kSignature);
    put32(f + 4, 0x00010000); // structure version 1.0
    put32(f + 8, kMS);        // file version
    put32(f + 12, kLS);
    put32(f + 16, kMS); // product version
    put32(f + 20, kLS);
    put32(f + 24, 0x3F); // flags mask
    put32(f + 28, 0);    // flags
    put32(f + 32, 0);    // OS: unknown
    put32(f + 36, 1);    // type: application
    return b;
}

// Kept in the executable even though only resource() reads it.
[[gnu::used]] constexpr std::array<unsigned char, kBlockSize> kBlock = makeBlock();

} // namespace

QByteArray resource()
{
    // Nothing is copied: the result points into kBlock, which lives as long as the program.
    return QByteArray::fromRawData(reinterpret_cast<const char*>(kBlock.data()), kBlock.size());
}

QString textOf(const QByteArray& block, int count)
{
    if (block.size() < kFixedAt + 16 || count < 1)
        return QString();
    const auto* p = reinterpret_cast<const uchar*>(block.constData());
    if (qFromLittleEndian<quint32>(p + kFixedAt) != kSignature)
        return QString();
    const quint32 ms = qFromLittleEndian<quint32>(p + 48);
    const quint32 ls = qFromLittleEndian<quint32>(p + 52);
    const quint32 parts[4] = {ms >> 16, ms & 0xffff, ls >> 16, ls & 0xffff};
    QString result = QString::number(parts[0]);
    for (int i = 1; i < qMin(count, 4); ++i)
        result += QLatin1Char('.') + QString::number(parts[i]);
    return result;
}

QString VersionText(int count)
{
    return textOf(resource(), count);
}

} // namespace VersionInfo
