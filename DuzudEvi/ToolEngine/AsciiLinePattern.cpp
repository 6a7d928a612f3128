#include "ToolEngine/AsciiLinePattern.h"

#include "ToolEngine/AsciiRe2Translation.h"

#include <re2/re2.h>

#include <cstring>

namespace duzudevi {

namespace {

// Bytes found more often than this (in bytes per ten thousand of source
// text, see RequiredBytes::frequency) are on so many lines that matching
// those lines one by one would cost more than RE2 running over the whole text.
constexpr int mostFrequentRequiredBytes = 150;
// A text where lines holding a required byte but no match come closer than
// this, on average, is matched at once from there on: each line matched
// alone costs a call into RE2, worth it only for the bytes it passes over.
constexpr qsizetype linesMatchedAloneBeforeCheck = 8;
constexpr qsizetype fewestBytesPassedOverPerLine = 256;
// Pairs more frequent than this (the product of the two sets' frequencies,
// see RequiredBytes::frequency) turn up in most files of a few kilobytes, so
// that looking for them first would only add a pass over each.
constexpr int mostFrequentRequiredPair = 12500;

std::optional<AsciiByteFinder> requiredByteFinder(const std::optional<AsciiByteSet>& requiredBytes,
                                                  bool caseSensitive)
{
    if (!requiredBytes || RequiredBytes::frequency(*requiredBytes) > mostFrequentRequiredBytes)
        return std::nullopt;
    return AsciiByteFinder::of(caseSensitive ? *requiredBytes : requiredBytes->caseFolded());
}

std::optional<AsciiPairFinder> requiredPairFinder(const std::optional<RequiredBytes::Pair>& requiredPair,
                                                  bool caseSensitive)
{
    if (!requiredPair
        || RequiredBytes::frequency(requiredPair->first) * RequiredBytes::frequency(requiredPair->second)
            > mostFrequentRequiredPair)
        return std::nullopt;
    if (caseSensitive)
        return AsciiPairFinder::of(requiredPair->first, requiredPair->second);
    return AsciiPairFinder::of(requiredPair->first.caseFolded(), requiredPair->second.caseFolded());
}

// memrchr looks at many bytes at a time; a required byte on a long line may
// lie far from the line's start.
qsizetype matchedLineStart(QByteArrayView text, qsizetype position)
{
    const void* const feed = ::memrchr(text.data(), '\n', size_t(position));
    return feed ? static_cast<const char*>(feed) - text.data() + 1 : 0;
}

} // namespace

AsciiLinePattern::AsciiLinePattern(std::shared_ptr<const re2::RE2> compiled,
                                   std::optional<AsciiByteFinder> requiredBytes,
                                   std::optional<AsciiPairFinder> requiredPair)
    : m_compiled(std::move(compiled))
    , m_requiredBytes(requiredBytes)
    , m_requiredPair(requiredPair)
{
}

std::optional<AsciiLinePattern> AsciiLinePattern::of(const QString& icuPattern, bool caseSensitive)
{
    const std::optional<AsciiRe2Translation::Translated> translated = AsciiRe2Translation::of(icuPattern);
    if (!translated)
        return std::nullopt;
    RE2::Options options;
    // One byte is one character in plain ASCII, and Latin-1 keeps the
    // automaton to bytes, with no UTF-8 sequences to follow.
    options.set_encoding(RE2::Options::EncodingLatin1);
    options.set_case_sensitive(caseSensitive);
    options.set_never_capture(true);
    // A pattern RE2 refuses (a repeat count above its limit, a program
    // larger than its memory budget) stays with ICU; that is no error.
    options.set_log_errors(false);
    auto compiled = std::make_shared<const RE2>(translated->re2Pattern, options);
    if (!compiled->ok())
        return std::nullopt;
    return AsciiLinePattern(std::move(compiled), requiredByteFinder(translated->requiredBytes, caseSensitive),
                            requiredPairFinder(translated->requiredPair, caseSensitive));
}

AsciiLinePattern AsciiLinePattern::clone() const
{
    return AsciiLinePattern(std::make_shared<const RE2>(m_compiled->pattern(), m_compiled->options()),
                            m_requiredBytes, m_requiredPair);
}

std::optional<qsizetype> AsciiLinePattern::firstMatchingLineFrom(QByteArrayView plainAscii, qsizetype from) const
{
    // Looked for once, from the start, so that a text with many matches is not gone through again for each.
    if (from == 0 && m_requiredPair && !m_requiredPair->occursIn(plainAscii))
        return std::nullopt;
    if (m_requiredBytes)
        return firstMatchingLineWithRequiredBytes(plainAscii, from);
    return firstMatchingLineAtOnce(plainAscii, from);
}

std::optional<qsizetype> AsciiLinePattern::firstMatchingLineAtOnce(QByteArrayView plainAscii, qsizetype from) const
{
    const re2::StringPiece text(plainAscii.data(), size_t(plainAscii.size()));
    re2::StringPiece match;
    // The whole text is the context, so the anchors see the line feed before from.
    if (!m_compiled->Match(text, size_t(from), text.size(), RE2::UNANCHORED, &match, 1))
        return std::nullopt;
    return matchedLineStart(plainAscii, qsizetype(match.data() - text.data()));
}

// Only the lines holding a required byte can match; each is matched as a
// text of its own, which is how the pattern was rewritten to read a line.
std::optional<qsizetype> AsciiLinePattern::firstMatchingLineWithRequiredBytes(QByteArrayView plainAscii,
                                                                             qsizetype from) const
{
    const qsizetype first = from;
    qsizetype linesMatched = 0;
    for (qsizetype found = m_requiredBytes->next(plainAscii, from); found >= 0;
         found = m_requiredBytes->next(plainAscii, from)) {
        const qsizetype start = matchedLineStart(plainAscii, found);
        if (linesMatched >= linesMatchedAloneBeforeCheck
            && start - first < linesMatched * fewestBytesPassedOverPerLine)
            return firstMatchingLineAtOnce(plainAscii, start);
        ++linesMatched;
        const qsizetype feed = plainAscii.indexOf('\n', found);
        const qsizetype end = feed < 0 ? plainAscii.size() : feed;
        if (lineMatches(plainAscii.sliced(start, end - start)))
            return start;
        if (feed < 0)
            return std::nullopt;
        from = feed + 1;
    }
    return std::nullopt;
}

bool AsciiLinePattern::lineMatches(QByteArrayView line) const
{
    return m_compiled->Match(re2::StringPiece(line.data(), size_t(line.size())), 0, size_t(line.size()),
                             RE2::UNANCHORED, nullptr, 0);
}

const std::string& AsciiLinePattern::re2Pattern() const
{
    return m_compiled->pattern();
}

} // namespace duzudevi
