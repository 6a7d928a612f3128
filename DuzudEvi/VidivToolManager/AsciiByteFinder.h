#pragma once

#include "VidivToolManager/AsciiByteSet.h"

#include <QByteArrayView>
#include <array>
#include <optional>

namespace duzudevi {

// Finds the next byte of a small set in a text, many bytes at a time, as
// memchr does for one byte: a set of up to four runs of consecutive bytes
// (such as "xX" or "0-9"), each compared against every byte in a loop the
// compiler vectorizes.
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

    explicit AsciiByteFinder(const std::array<Span, mostRanges>& spans);

    bool isInSet(unsigned char byte) const;
    bool blockHolds(const char* block) const;

    // Unused places repeat the first run.
    std::array<Span, mostRanges> m_spans;
};

} // namespace duzudevi
