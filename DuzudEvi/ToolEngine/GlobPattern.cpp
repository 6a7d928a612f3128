/*
 * Translates a glob into an anchored ICU regular expression and matches whole paths against it.
 * Compiling trims the glob, walks it one visible character at a time to build the expression text,
 * and then hands that text to ICU; either stage can end with nothing. Each match makes its own
 * matcher from the shared, constant pattern and turns ICU's status into one of three answers.
 */
#include "ToolEngine/GlobPattern.h"

#include <QStringList>
#include <QTextBoundaryFinder>

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace duzudevi {

namespace {

// Steps of the match engine, on the order of a second of work per name.
constexpr int32_t globMatchStepLimit = 1000;

// This constructor copies the UTF-16 units, so the result does not depend on `text` staying alive.
icu::UnicodeString globUnicodeText(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<int32_t>(text.size()));
}

// Splits by grapheme, so a letter followed by a combining accent is one entry and '?' or '*' is
// recognised only when it stands alone. Empty text gives an empty list.
QStringList globCharacters(const QString& text)
{
    QStringList characters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        characters.append(text.mid(start, finder.position() - start));
        start = finder.position();
    }
    return characters;
}

// A backslash before every ASCII character that is no letter or digit makes
// each of them literal in ICU's syntax.
QString globEscapedLiteral(const QString& character)
{
    QString escaped;
    for (const QChar unit : character) {
        const char16_t code = unit.unicode();
        // Units from 0x80 upward are never escaped, which also keeps a backslash from splitting a
        // surrogate pair.
        const bool isAsciiAlphanumeric = (code >= u'a' && code <= u'z') || (code >= u'A' && code <= u'Z') || (code >= u'0' && code <= u'9');
        if (code < 0x80 && !isAsciiAlphanumeric)
            escaped += u'\\';
        escaped += unit;
    }
    return escaped;
}

// The "./" prefixes go before the slashes, so ".//src/" becomes "/src/" and finally "src".
QString trimmedGlob(QString glob)
{
    while (glob.startsWith(QStringLiteral("./")))
        glob.remove(0, 2);
    while (glob.startsWith(u'/'))
        glob.remove(0, 1);
    if (glob.size() > 1 && glob.endsWith(u'/'))
        glob.chop(1);
    return glob;
}

// The expression for a glob, or nothing when its braces do not balance.
std::optional<QString> globExpression(const QString& glob)
{
    const QStringList characters = globCharacters(trimmedGlob(glob));
    const qsizetype count = characters.size();
    // Looking past the end yields an empty string, which equals no special character, so the
    // lookahead below needs no bounds checks.
    const auto at = [&characters, count](qsizetype index) { return index < count ? characters[index] : QString(); };
    QString expression = QStringLiteral("^");
    int depth = 0;
    qsizetype index = 0;
    while (index < count) {
        const QString& character = characters[index];
        if (character == u"*" && at(index + 1) == u"*") {
            const bool startsAName = index == 0 || characters[index - 1] == u"/";
            if (startsAName && at(index + 2) == u"/") {
                expression += QStringLiteral("(?:.*/)?");
                index += 3;
            } else {
                expression += QStringLiteral(".*");
                index += 2;
            }
            continue;
        }
        if (character == u"[") {
            qsizetype close = index + 1;
            while (close < count && characters[close] != u"]")
                ++close;
            // An unclosed "[" or an empty "[]" is no set, so the bracket is taken literally and
            // reading resumes right after it.
            if (close >= count || close == index + 1) {
                expression += QStringLiteral("\\[");
                ++index;
                continue;
            }
            // The members are copied unescaped, so ranges such as "a-z" keep working; "[!abc]"
            // becomes "[^abc]". A set that ICU rejects makes compile return nothing.
            QString members = characters.mid(index + 1, close - index - 1).join(QString());
            if (members.startsWith(u'!'))
                members[0] = u'^';
            expression += u'[' + members + u']';
            index = close + 1;
            continue;
        }
        if (character == u"*")
            expression += QStringLiteral("[^/]*");
        else if (character == u"?")
            expression += QStringLiteral("[^/]");
        else if (character == u"{") {
            // "{a,b}" becomes "(?:a|b)", and groups may nest. Outside a group, "," and "}" fall
            // through to the literal case.
            expression += QStringLiteral("(?:");
            ++depth;
        } else if (character == u"}" && depth > 0) {
            expression += u')';
            --depth;
        } else if (character == u"," && depth > 0)
            expression += u'|';
        else
            expression += globEscapedLiteral(character);
        ++index;
    }
    // Only an unclosed "{" gets here, since a stray "}" never lowers the depth below zero.
    if (depth != 0)
        return std::nullopt;
    return expression + u'$';
}

} // namespace

GlobPattern::GlobPattern(QString expression, std::shared_ptr<const icu::RegexPattern> pattern)
    : m_expression(std::move(expression))
    , m_pattern(std::move(pattern))
{
}

std::optional<GlobPattern> GlobPattern::compile(const QString& glob)
{
    const std::optional<QString> expression = globExpression(glob);
    if (!expression)
        return std::nullopt;
    // ICU calls do nothing when handed a failed status, so it has to start as U_ZERO_ERROR.
    UErrorCode status = U_ZERO_ERROR;
    UParseError where {};
    std::shared_ptr<const icu::RegexPattern> pattern(
        icu::RegexPattern::compile(globUnicodeText(*expression), UREGEX_CASE_INSENSITIVE, where, status));
    if (U_FAILURE(status) || !pattern)
        return std::nullopt;
    return GlobPattern(*expression, std::move(pattern));
}

GlobPattern::Match GlobPattern::match(const QString& path) const
{
    // The matcher refers to this string without copying it, so the string must be a named local
    // that outlives the matcher.
    const icu::UnicodeString input = globUnicodeText(path);
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::RegexMatcher> matcher(m_pattern->matcher(input, status));
    if (U_FAILURE(status))
        return Match::no;
    matcher->setTimeLimit(globMatchStepLimit, status);
    const bool matched = matcher->matches(status);
    // The timeout is tested before the general result, because it is also a failure status and
    // would otherwise be reported as no match.
    if (status == U_REGEX_TIME_OUT)
        return Match::tooSlow;
    return U_SUCCESS(status) && matched ? Match::yes : Match::no;
}

} // namespace duzudevi
