#pragma once

#include "ToolEngine/AsciiByteSet.h"

#include <QByteArrayView>
#include <array>
#include <cstdint>
#include <optional>

namespace duzudevi {

// Finds the next byte of a small set in a text, many bytes at a time, as
// memchr does for one byte: a set of up to four runs of consecutive bytes
// (such as "xX" or "0-9"), each compared against sixteen bytes at a time,
// one such loop for each number of runs.
class AsciiByteFinder {
public:
    static constexpr size_t mostRanges = 4;

    // Nothing for an empty set or one of more runs than mostRanges.
    static std::optional<AsciiByteFinder> of(const AsciiByteSet& bytes);

    // Where the first byte of the set at or after from is, or -1.
    qsizetype next(QByteArrayView text, qsizetype from) const;

private:
    // A run as a first byte and how many follow it, so that one unsigned
    // comparison tells whether a byte is in it.
    struct Span {
        unsigned char first;
        unsigned char following;
    };

    AsciiByteFinder(const std::array<Span, mostRanges>& spans, size_t spanCount);

    // One bit for each byte of the set among the sixty-four at block, the first byte's the lowest.
    template<size_t spanCount>
    static uint64_t setBytesOfBlock(const std::array<Span, spanCount>& spans, const char* block);

    // next for a set of spanCount runs, known to the compiler.
    template<size_t spanCount>
    qsizetype nextOneOf(QByteArrayView text, qsizetype from) const;

    // The first m_spanCount are the set's runs.
    std::array<Span, mostRanges> m_spans;
    size_t m_spanCount;
};

} // namespace duzudevi
