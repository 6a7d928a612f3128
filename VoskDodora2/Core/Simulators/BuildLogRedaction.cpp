/*
 * Blanks secrets in build log text, first by known value and then by shape. redacted() makes four
 * passes in a fixed order: known values, Bearer or Basic credentials, provider keys, and values
 * assigned to secret-sounding names. Each pass works on what the one before it left.
 */
#include "Core/Simulators/BuildLogRedaction.h"

#include <QRegularExpression>

#include <algorithm>

namespace vosk::BuildLogRedaction {

namespace {

// NAME=value, NAME: value, "NAME": "value", where NAME holds a secret word;
// the value runs to the end of its quotes or to white space.
const QRegularExpression& secretAssignment()
{
    // Group 1 is the name with its separator and group 2 the value: "API_TOKEN=abc123" splits into
    // "API_TOKEN=" and "abc123".
    static const QRegularExpression pattern(
        QStringLiteral(R"((["']?[A-Za-z0-9_-]*(?:secret|token|passw(?:or)?d|api[_-]?key|private[_-]?key|access[_-]?key|)"
                       R"(credential|auth)[A-Za-z0-9_-]*["']?\s*[:=]\s*)("[^"\n]*"|'[^'\n]*'|[^\s,;]+))"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression& bearerCredential()
{
    static const QRegularExpression pattern(QStringLiteral(R"(\b(Bearer|Basic)\s+[A-Za-z0-9._~+/=-]{8,})"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Keys of the usual providers: "sk-…", GitHub's, Slack's, AWS access key ids,
// Google API keys, and JSON web tokens.
const QRegularExpression& providerToken()
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(\b(?:sk-[A-Za-z0-9_-]{16,}|gh[pousr]_[A-Za-z0-9]{20,}|github_pat_[A-Za-z0-9_]{20,}|xox[abprs]-[A-Za-z0-9-]{10,})"
        R"(|AKIA[0-9A-Z]{16}|AIza[0-9A-Za-z_-]{30,}|eyJ[A-Za-z0-9_-]{8,}\.[A-Za-z0-9_-]{8,}\.[A-Za-z0-9_-]{8,}))"));
    return pattern;
}

QString blankedValue(const QString& value)
{
    // Quotes are kept so a quoted value stays quoted in the log. The size check matters for a lone
    // quote, which is its own first and last character.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.front() + blank + value.back();
    return blank;
}

QString blankAssignments(const QString& text)
{
    QString result;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator matches = secretAssignment().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // Copies everything up to the value, name included. In "a TOKEN=x b" that is "a TOKEN=";
        // the blank replaces "x", copied becomes 9, and " b" follows after the loop.
        result += QStringView(text).mid(copied, match.capturedStart(2) - copied);
        result += blankedValue(match.captured(2));
        copied = match.capturedEnd(2);
    }
    result += QStringView(text).mid(copied);
    return result;
}

QStringList longestFirst(QStringList values)
{
    // Very short values are left out, since replacing them would blank ordinary text all over the
    // log.
    values.erase(std::remove_if(values.begin(), values.end(),
                                [](const QString& value) { return value.trimmed().size() < shortestKnownValue; }),
                 values.end());
    // With "secretpass" replaced before "secretpass123", the longer value would no longer be found
    // and its "123" would remain.
    std::sort(values.begin(), values.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return values;
}

} // namespace

QString redacted(QString text, const QStringList& knownValues)
{
    for (const QString& value : longestFirst(knownValues))
        text.replace(value, blank);
    // Has to run before the assignments. In "Authorization: Bearer abcdefgh" that pass ends the
    // value at white space, so it would blank just the word "Bearer" and leave the credential
    // standing.
    text.replace(bearerCredential(), QStringLiteral("\\1 ") + blank);
    text.replace(providerToken(), blank);
    return blankAssignments(text);
}

} // namespace vosk::BuildLogRedaction
