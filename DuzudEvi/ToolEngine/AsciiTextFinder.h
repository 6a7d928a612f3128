#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace duzudevi {

// Tells whether a run of ASCII text occurs in some bytes, its letters in
// either case when case is ignored, without copying the bytes. Every place
// the run could start is tested first on two of its rarest bytes at once,
// many places at a time, and compared in full only where both are there:
// looking for the first byte alone stops on nearly every line when it is a
// common letter.
class AsciiTextFinder {
public:
    // The text is at least one byte of ASCII, lower-cased when case is ignored.
    AsciiTextFinder(const QByteArray& text, bool caseSensitive);

    bool occursIn(QByteArrayView bytes) const;

private:
    // One byte of the text and where it lies in it; fold is 0x20 for a
    // letter whose case is ignored, so that (byte | fold) == lowered matches
    // it in either case and nothing else.
    struct Probe {
        qsizetype offset;
        unsigned char fold;
        unsigned char lowered;
    };

    Probe probeAt(qsizetype offset) const;
    bool holdsProbes(const unsigned char* start) const;
    bool holdsTextAt(const unsigned char* start) const;
    // Where the first block of places at or after from whose probes are
    // there starts, or where the whole blocks end.
    qsizetype firstBlockWithProbes(const unsigned char* bytes, qsizetype placeCount, qsizetype from) const;

    QByteArray m_text;
    bool m_caseSensitive;
    Probe m_rarest;
    Probe m_nextRarest;
};

} // namespace duzudevi
