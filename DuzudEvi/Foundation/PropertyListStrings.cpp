#include "Foundation/PropertyListStrings.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace duzudevi::PropertyListStrings {

namespace {

constexpr QByteArrayView binaryMagic("bplist00");
constexpr qsizetype trailerBytes = 32;

// The big-endian number of `width` bytes (1 to 8) at the offset.
std::uint64_t bigEndian(QByteArrayView bytes, qsizetype offset, int width)
{
    std::uint64_t value = 0;
    for (int index = 0; index < width; ++index)
        value = (value << 8) | std::uint8_t(bytes[offset + index]);
    return value;
}

// The binary form's trailer, as far as finding the objects needs it.
struct Trailer {
    int offsetWidth = 0;
    std::uint64_t objectCount = 0;
    std::uint64_t tableOffset = 0;
};

std::optional<Trailer> trailerOf(QByteArrayView bytes)
{
    const qsizetype at = bytes.size() - trailerBytes;
    Trailer trailer;
    trailer.offsetWidth = std::uint8_t(bytes[at + 6]);
    trailer.objectCount = bigEndian(bytes, at + 8, 8);
    trailer.tableOffset = bigEndian(bytes, at + 24, 8);
    const bool widthKnown = trailer.offsetWidth >= 1 && trailer.offsetWidth <= 8;
    if (!widthKnown || trailer.tableOffset < std::uint64_t(binaryMagic.size()) || trailer.tableOffset > std::uint64_t(at))
        return std::nullopt;
    if (trailer.objectCount > (std::uint64_t(at) - trailer.tableOffset) / std::uint64_t(trailer.offsetWidth))
        return std::nullopt;
    return trailer;
}

// Each object's offset once, in ascending order: several entries may name
// one long string, which is then read once.
std::vector<std::uint64_t> objectOffsets(QByteArrayView bytes, const Trailer& trailer)
{
    std::vector<std::uint64_t> offsets;
    offsets.reserve(std::size_t(trailer.objectCount));
    for (std::uint64_t index = 0; index < trailer.objectCount; ++index)
        offsets.push_back(bigEndian(bytes, qsizetype(trailer.tableOffset + index * std::uint64_t(trailer.offsetWidth)),
                                    trailer.offsetWidth));
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    return offsets;
}

// Whether the object at the offset is a string (ASCII, UTF-16 or UTF-8)
// that lies before the offset table and holds no U+0000; true for an object
// of another kind.
bool stringIsFreeOfNul(QByteArrayView bytes, std::uint64_t offset, std::uint64_t end)
{
    const std::uint8_t marker = std::uint8_t(bytes[qsizetype(offset)]);
    const int kind = marker >> 4;
    constexpr int asciiString = 0x5;
    constexpr int utf16String = 0x6;
    constexpr int utf8String = 0x7;
    if (kind != asciiString && kind != utf16String && kind != utf8String)
        return true;
    std::uint64_t count = marker & 0x0F;
    std::uint64_t position = offset + 1;
    // A count of 15 or more follows as an integer object.
    if (count == 0x0F) {
        if (position >= end || std::uint8_t(bytes[qsizetype(position)]) >> 4 != 0x1)
            return false;
        const int width = 1 << (std::uint8_t(bytes[qsizetype(position)]) & 0x0F);
        if (width > 8 || end - position - 1 < std::uint64_t(width))
            return false;
        count = bigEndian(bytes, qsizetype(position + 1), width);
        position += 1 + std::uint64_t(width);
    }
    const std::uint64_t unit = kind == utf16String ? 2 : 1;
    if (count > (end - position) / unit)
        return false;
    const QByteArrayView text = bytes.sliced(qsizetype(position), qsizetype(count * unit));
    if (unit == 1)
        return !text.contains('\0');
    for (qsizetype at = 0; at < text.size(); at += 2)
        if (text[at] == '\0' && text[at + 1] == '\0')
            return false;
    return true;
}

bool binaryStringsAreFreeOfNul(QByteArrayView bytes)
{
    const std::optional<Trailer> trailer = trailerOf(bytes);
    if (!trailer)
        return false;
    for (const std::uint64_t offset : objectOffsets(bytes, *trailer)) {
        if (offset < std::uint64_t(binaryMagic.size()) || offset >= trailer->tableOffset
            || !stringIsFreeOfNul(bytes, offset, trailer->tableOffset))
            return false;
    }
    return true;
}

} // namespace

bool areFreeOfNul(QByteArrayView bytes)
{
    if (!bytes.startsWith(binaryMagic))
        return !bytes.contains('\0');
    if (bytes.size() < binaryMagic.size() + trailerBytes)
        return true;
    return binaryStringsAreFreeOfNul(bytes);
}

} // namespace duzudevi::PropertyListStrings
