/*
 * Compiles patterns with ICU and matches ranges of UTF-16 text with them, turning ICU's status
 * codes into error texts and outcomes. The compiled pattern is shared, but an ICU regex object
 * also carries its text, region and match state, so each matcher works on a clone of its own. A
 * matcher needs its text set before it tests ranges; the limit can be changed between matches, and
 * ICU's callback reads it while a match runs.
 */
#include "ToolEngine/SearchRegex.h"

#include <unicode/uregex.h>

namespace duzudevi {

namespace {

// Plain words for the errors a model's pattern most often has; the rest are
// named by ICU's own error name.
QString searchRegexProblem(UErrorCode status)
{
    switch (status) {
    case U_REGEX_MISMATCHED_PAREN:
        return QStringLiteral("unbalanced parentheses");
    case U_REGEX_MISSING_CLOSE_BRACKET:
        return QStringLiteral("missing ']'");
    case U_REGEX_BAD_ESCAPE_SEQUENCE:
        return QStringLiteral("unknown escape sequence");
    case U_REGEX_BAD_INTERVAL:
        return QStringLiteral("malformed {n,m} interval");
    case U_REGEX_MAX_LT_MIN:
        return QStringLiteral("{n,m} interval with m below n");
    case U_REGEX_INVALID_RANGE:
        return QStringLiteral("character range out of order");
    case U_REGEX_INVALID_BACK_REF:
        return QStringLiteral("back reference to a group that does not exist");
    case U_REGEX_LOOK_BEHIND_LIMIT:
        return QStringLiteral("look-behind without a bounded length");
    case U_REGEX_PROPERTY_SYNTAX:
        return QStringLiteral("malformed \\p{...} property");
    case U_REGEX_INVALID_FLAG:
        return QStringLiteral("unknown (?flag) setting");
    case U_REGEX_RULE_SYNTAX:
        return QStringLiteral("syntax error");
    default:
        return QString::fromLatin1(u_errorName(status));
    }
}

QString searchRegexErrorPlace(int32_t offset, qsizetype patternLength)
{
    if (offset < 0)
        return QStringLiteral(" in the pattern");
    // An error found only when the pattern ran out has no character to point at: offset 4 in a
    // pattern of 4 characters.
    if (offset >= patternLength)
        return QStringLiteral(" at the end of the pattern");
    // ICU counts from 0 and the message from 1: offset 3 gives "character 4".
    return QStringLiteral(" at character %1 of the pattern").arg(offset + 1);
}

} // namespace

SearchRegex::SearchRegex(std::shared_ptr<URegularExpression> compiled, std::optional<AsciiLinePattern> asciiLinePattern)
    : m_compiled(std::move(compiled))
    , m_asciiLinePattern(std::move(asciiLinePattern))
{
}

// ICU compiles every pattern first: its syntax is the one the model is told
// about, and its errors are the ones reported.
std::variant<SearchRegex, SearchRegex::CompileError> SearchRegex::compile(const QString& pattern, bool caseSensitive,
                                                                          Engines engines)
{
    UParseError position{};
    UErrorCode status = U_ZERO_ERROR;
    // No multiline flag is set, so ^ and $ hold at the ends of the range findIn sets, unless the
    // pattern itself turns on (?m).
    URegularExpression* compiled = uregex_open(reinterpret_cast<const UChar*>(pattern.utf16()), int32_t(pattern.size()),
                                               caseSensitive ? 0 : UREGEX_CASE_INSENSITIVE, &position, &status);
    if (U_FAILURE(status)) {
        uregex_close(compiled);
        return CompileError{searchRegexProblem(status) + searchRegexErrorPlace(position.offset, pattern.size()),
                            QString::fromLatin1(u_errorName(status)) + QStringLiteral(" (line %1, offset %2)")
                                .arg(position.line)
                                .arg(position.offset)};
    }
    std::optional<AsciiLinePattern> asciiLinePattern;
    if (engines == Engines::linearWhereSame)
        asciiLinePattern = AsciiLinePattern::of(pattern, caseSensitive);
    // Copies of a SearchRegex share this object; uregex_close runs when the last owner lets go of
    // it.
    return SearchRegex(std::shared_ptr<URegularExpression>(compiled, uregex_close), std::move(asciiLinePattern));
}

SearchRegex::Matcher::Matcher(const SearchRegex& regex)
{
    if (regex.m_asciiLinePattern)
        m_asciiLinePattern = regex.m_asciiLinePattern->clone();
    UErrorCode status = U_ZERO_ERROR;
    m_regex = uregex_clone(regex.m_compiled.get(), &status);
    // ICU keeps this pointer for the callback, so a matcher must stay at one address; that is why
    // it cannot be copied.
    uregex_setMatchCallback(m_regex, &Matcher::continueMatching, this, &status);
}

SearchRegex::Matcher::~Matcher()
{
    uregex_close(m_regex);
}

void SearchRegex::Matcher::limit(Clock::time_point deadline, const std::atomic<bool>* stopRequested)
{
    m_deadline = deadline;
    m_stopRequested = stopRequested;
}

bool SearchRegex::Matcher::isPastLimit() const
{
    // The flag comes first, as reading it is cheaper than reading the clock. Relaxed order is
    // enough: no other data is read on the strength of it.
    return (m_stopRequested && m_stopRequested->load(std::memory_order_relaxed)) || Clock::now() >= m_deadline;
}

// ICU calls this every few thousand steps of one long match.
std::int8_t SearchRegex::Matcher::continueMatching(const void* context, std::int32_t)
{
    return !static_cast<const Matcher*>(context)->isPastLimit();
}

void SearchRegex::Matcher::setText(QStringView text)
{
    UErrorCode status = U_ZERO_ERROR;
    uregex_setText(m_regex, reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()), &status);
}

SearchRegex::Matcher::Outcome SearchRegex::Matcher::findIn(qsizetype start, qsizetype end)
{
    UErrorCode status = U_ZERO_ERROR;
    // Setting the region also resets the matcher, so findNext starts at start and not after the
    // previous match, and ranges can be tested in any order. If this call fails, findNext does
    // nothing and the status is still the first error.
    uregex_setRegion64(m_regex, start, end, &status);
    const bool found = uregex_findNext(m_regex, &status);
    // These codes count as failures for U_FAILURE too, so they are tested first; otherwise a match
    // cut short would be reported as failed.
    if (status == U_REGEX_STOPPED_BY_CALLER || status == U_REGEX_TIME_OUT)
        return Outcome::stopped;
    if (U_FAILURE(status)) {
        m_failure = QString::fromLatin1(u_errorName(status));
        return Outcome::failed;
    }
    return found ? Outcome::match : Outcome::noMatch;
}

} // namespace duzudevi
