/*
 * Searches text under canonical equivalence by decomposing it once and comparing units in that
 * form. The constructor walks the text window by window, filling m_decomposed and, beside it,
 * m_runs, which records how stretches of the decomposed form map back to the text. occurrences()
 * decomposes the needle too, takes plain substring hits and keeps those whose two ends map to a
 * real offset and fall on a boundary. The ranges it returns count UTF-16 units of the original
 * text, so replacing() must get the text they were found in.
 */
#include "Text/CanonicalTextSearch.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace duzudevi {

namespace {

// ICU takes 32-bit lengths: a long text is decomposed a window at a time,
// each window ending where the decomposition has a boundary.
constexpr qsizetype canonicalWindowUnits = qsizetype(1) << 20;

const icu::Normalizer2& canonicalDecomposition()
{
    static const icu::Normalizer2* const instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* normalizer = icu::Normalizer2::getNFDInstance(status);
        if (U_FAILURE(status) || !normalizer)
            qFatal("ICU's canonical decomposition data is missing");
        return normalizer;
    }();
    return *instance;
}

// The result borrows the units of the text, so it must not outlive them.
icu::UnicodeString canonicalAlias(QStringView text)
{
    return icu::UnicodeString(false, reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
}

QString canonicallyDecomposed(QStringView text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString decomposed = canonicalDecomposition().normalize(canonicalAlias(text), status);
    if (U_FAILURE(status))
        return text.toString();
    return QString(reinterpret_cast<const QChar*>(decomposed.getBuffer()), decomposed.length());
}

// A surrogate without its partner gives false and is then stepped over as a single unit.
bool startsSurrogatePair(QStringView text, qsizetype offset)
{
    return text[offset].isHighSurrogate() && offset + 1 < text.size() && text[offset + 1].isLowSurrogate();
}

qsizetype codePointUnits(QStringView text, qsizetype offset)
{
    return startsSurrogatePair(text, offset) ? 2 : 1;
}

// Whether the text decomposes as the decompositions of its two parts on
// either side of the offset.
bool hasDecompositionBoundaryBefore(QStringView text, qsizetype offset)
{
    if (offset == 0 || offset == text.size())
        return true;
    const char32_t codePoint = startsSurrogatePair(text, offset)
        ? QChar::surrogateToUcs4(text[offset], text[offset + 1])
        : text[offset].unicode();
    return canonicalDecomposition().hasBoundaryBefore(UChar32(codePoint));
}

// The first decomposition boundary after the code point at the offset.
qsizetype nextDecompositionBoundary(QStringView text, qsizetype offset)
{
    // Stepping over the code point first guarantees progress even when the offset is itself a
    // boundary.
    offset += codePointUnits(text, offset);
    while (!hasDecompositionBoundaryBefore(text, offset))
        offset += codePointUnits(text, offset);
    return offset;
}

qsizetype canonicalWindowEnd(QStringView text, qsizetype start)
{
    if (text.size() - start <= canonicalWindowUnits)
        return text.size();
    // Looking from the window's last unit makes the window 1048576 units long when a boundary lies
    // there, and otherwise as much longer as the sequence across that point needs.
    return nextDecompositionBoundary(text, start + canonicalWindowUnits - 1);
}

} // namespace

CanonicalTextSearch::CanonicalTextSearch(const QString& text)
    : m_text(text)
{
    m_decomposed.reserve(text.size());
    for (qsizetype start = 0; start < text.size();) {
        const qsizetype end = canonicalWindowEnd(text, start);
        appendDecomposed(start, end);
        start = end;
    }
}

// Runs the text already in decomposed form whole, and decomposes the rest
// one segment at a time so that each maps back as a unit.
void CanonicalTextSearch::appendDecomposed(qsizetype start, qsizetype end)
{
    const QStringView window = QStringView(m_text).sliced(start, end - start);
    icu::UnicodeString segment;
    qsizetype offset = 0;
    while (offset < window.size()) {
        UErrorCode status = U_ZERO_ERROR;
        const qsizetype unchanged =
            canonicalDecomposition().spanQuickCheckYes(canonicalAlias(window.sliced(offset)), status);
        if (U_SUCCESS(status) && unchanged > 0) {
            // Within a run of unchanged text both offsets grow together, so a stretch that
            // continues one, as at the start of a new window, needs no entry of its own.
            if (m_runs.empty() || !m_runs.back().unchanged)
                m_runs.push_back({start + offset, m_decomposed.size(), true});
            m_decomposed += window.sliced(offset, unchanged);
            offset += unchanged;
            continue;
        }
        const qsizetype segmentEnd = nextDecompositionBoundary(window, offset);
        // For "aéb" with a precomposed é the runs are {0, 0, true}, {1, 1, false} and {2, 3,
        // true}: the é takes one unit in the text and two in the decomposed form.
        m_runs.push_back({start + offset, m_decomposed.size(), false});
        status = U_ZERO_ERROR;
        canonicalDecomposition().normalize(canonicalAlias(window.sliced(offset, segmentEnd - offset)), segment, status);
        if (U_SUCCESS(status))
            m_decomposed.append(reinterpret_cast<const QChar*>(segment.getBuffer()), segment.length());
        else
            m_decomposed += window.sliced(offset, segmentEnd - offset);
        offset = segmentEnd;
    }
}

// Maps an offset back through the last run that starts at or before it. In the "aéb" example, 3
// gives 2 (the b), 1 gives 1 (the é), and 2, between the e and its accent, gives nothing.
std::optional<qsizetype> CanonicalTextSearch::textOffset(qsizetype decomposedOffset) const
{
    if (decomposedOffset == m_decomposed.size())
        return m_text.size();
    const auto following = std::upper_bound(m_runs.begin(), m_runs.end(), decomposedOffset,
                                            [](qsizetype offset, const Run& run) { return offset < run.decomposedStart; });
    // There is a run to step back to: the first one starts at 0, and an empty decomposed text has
    // returned above.
    const Run& run = *std::prev(following);
    if (run.unchanged)
        return run.textStart + (decomposedOffset - run.decomposedStart);
    if (decomposedOffset == run.decomposedStart)
        return run.textStart;
    return std::nullopt;
}

// Mapping alone is not enough: in a text that already holds "e" and a combining accent, the offset
// between them lies in an unchanged run and maps back, and it is refused here.
bool CanonicalTextSearch::isMatchBoundary(qsizetype textOffset) const
{
    if (textOffset == 0 || textOffset == m_text.size())
        return true;
    return isCharacterBoundary(textOffset) && hasDecompositionBoundaryBefore(m_text, textOffset);
}

// A user-perceived character never reaches past a line feed (only a carriage
// return before it joins it), so the line around an offset decides whether a
// character ends there.
bool CanonicalTextSearch::isCharacterBoundary(qsizetype textOffset) const
{
    // The cached line is replaced from const methods, so searches on one object must not run at
    // the same time.
    if (!m_lineCharacters || textOffset < m_lineCharacters->start || textOffset >= m_lineCharacters->end) {
        // Offset 0 is handled apart because lastIndexOf takes -1 to mean the last character; when
        // no line feed precedes, its -1 plus 1 gives the start of the text.
        const qsizetype start = textOffset == 0 ? 0 : m_text.lastIndexOf(u'\n', textOffset - 1) + 1;
        const qsizetype lineFeed = m_text.indexOf(u'\n', textOffset);
        const qsizetype end = lineFeed < 0 ? m_text.size() : lineFeed + 1;
        m_lineCharacters.emplace(LineCharacters{
            start, end, QTextBoundaryFinder(QTextBoundaryFinder::Grapheme, m_text.constData() + start, end - start)});
    }
    m_lineCharacters->finder.setPosition(textOffset - m_lineCharacters->start);
    return m_lineCharacters->finder.isAtBoundary();
}

std::vector<CanonicalTextSearch::Range> CanonicalTextSearch::occurrences(const QString& needle) const
{
    std::vector<Range> matches;
    if (needle.isEmpty())
        return matches;
    const QString target = canonicallyDecomposed(needle);
    qsizetype from = 0;
    for (qsizetype found = m_decomposed.indexOf(target, from); found >= 0; found = m_decomposed.indexOf(target, from)) {
        const std::optional<qsizetype> start = textOffset(found);
        const std::optional<qsizetype> end = textOffset(found + target.size());
        if (start && end && isMatchBoundary(*start) && isMatchBoundary(*end)) {
            matches.push_back({*start, *end - *start});
            // Going on after the whole match keeps matches from overlapping. A refused candidate
            // moves the search by one unit, since a valid match may begin inside it.
            from = found + target.size();
        } else {
            from = found + 1;
        }
    }
    return matches;
}

QString CanonicalTextSearch::replacing(const QString& text, const std::vector<Range>& ranges, const QString& replacement)
{
    QString result;
    // The end of the last range handled, in units of the original text. For "abcd", the range {1,
    // 2} and "X", it goes from 0 to 3, and the result is "a", "X" and then "d".
    qsizetype copied = 0;
    for (const Range& range : ranges) {
        result += QStringView(text).sliced(copied, range.start - copied);
        result += replacement;
        copied = range.start + range.length;
    }
    result += QStringView(text).sliced(copied);
    return result;
}

} // namespace duzudevi
