/*
 * Reads a "WWW-Authenticate" header from left to right and turns its first Bearer challenge into
 * typed fields. The reading helpers share one position, and each moves it past what it consumed,
 * so they have to be called in the order of the text. A name followed by "=" is a parameter of the
 * latest challenge; any other name starts a new one. Malformed pieces are stepped over, not
 * reported.
 */
#include "MCP/MCPAuthChallenge.h"

namespace duzudevi {

namespace {

bool isBlank(QChar character)
{
    return character == u' ' || character == u'\t';
}

void skipBlanks(const QString& text, qsizetype& position)
{
    while (position < text.size() && isBlank(text[position]))
        ++position;
}

bool endsToken(QChar character)
{
    return isBlank(character) || character == u',' || character == u'=';
}

QString readToken(const QString& text, qsizetype& position)
{
    const qsizetype start = position;
    while (position < text.size() && !endsToken(text[position]))
        ++position;
    return text.mid(start, position - start);
}

// Position must be on the opening quote. A backslash makes the next character literal, so "a\"b"
// in quotes gives a"b with its quote kept. Without a closing quote the value runs to the end of
// the text.
QString readQuotedValue(const QString& text, qsizetype& position)
{
    QString value;
    ++position; // the opening quote
    while (position < text.size()) {
        const QChar character = text[position];
        if (character == u'\\') {
            if (position + 1 < text.size())
                value.append(text[position + 1]);
            // A backslash as the last character leaves position one past the size, so callers must
            // compare with < or >=, not with ==.
            position += 2;
            continue;
        }
        ++position;
        if (character == u'"')
            break;
        value.append(character);
    }
    return value;
}

QString trimmedOfBlanks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text[start]))
        ++start;
    while (end > start && isBlank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// Ends at a comma and not at a blank, so blanks inside an unquoted value are kept: scope=a b,
// error=x gives "a b" for the scope.
QString readBareValue(const QString& text, qsizetype& position)
{
    const qsizetype start = position;
    while (position < text.size() && text[position] != u',')
        ++position;
    return trimmedOfBlanks(text.mid(start, position - start));
}

std::optional<QUrl> absoluteAddress(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QUrl address(*text, QUrl::StrictMode);
    // A relative address has no scheme and counts as absent.
    if (!address.isValid() || address.scheme().isEmpty())
        return std::nullopt;
    return address;
}

std::optional<QString> parameter(const MCPAuthChallenge::Challenge& challenge, const QString& name)
{
    const auto found = challenge.parameters.constFind(name);
    if (found == challenge.parameters.cend())
        return std::nullopt;
    return *found;
}

} // namespace

QString MCPAuthChallenge::parseValue(const QString& headerValue, qsizetype& position)
{
    skipBlanks(headerValue, position);
    if (position >= headerValue.size())
        return {};
    if (headerValue[position] == u'"')
        return readQuotedValue(headerValue, position);
    return readBareValue(headerValue, position);
}

// With Bearer scope="a b", error="x" the name "Bearer" is followed by no "=" and opens a
// challenge; "scope" and "error" are followed by one and go into that challenge.
QList<MCPAuthChallenge::Challenge> MCPAuthChallenge::parseChallenges(const QString& headerValue)
{
    QList<Challenge> challenges;
    qsizetype position = 0;
    while (true) {
        skipBlanks(headerValue, position);
        // Runs of commas, as empty list elements leave them, are passed over together.
        while (position < headerValue.size() && headerValue[position] == u',') {
            ++position;
            skipBlanks(headerValue, position);
        }
        if (position >= headerValue.size())
            break;
        const QString token = readToken(headerValue, position);
        if (token.isEmpty()) {
            // Blanks and commas are already skipped, so an empty token means position is on "=".
            // Without this step the loop would stay there forever.
            ++position; // a "=" with no name before it
            continue;
        }
        skipBlanks(headerValue, position);
        if (position < headerValue.size() && headerValue[position] == u'=') {
            ++position;
            // Read even when no challenge is open, so that position gets past the value. A name
            // given twice keeps its later value.
            const QString value = parseValue(headerValue, position);
            // A parameter before the first scheme belongs to no challenge.
            if (!challenges.isEmpty())
                challenges.last().parameters.insert(token.toLower(), value);
            continue;
        }
        challenges.append(Challenge{token, {}});
    }
    return challenges;
}

std::optional<MCPAuthChallenge> MCPAuthChallenge::init(const std::optional<QString>& headerValue)
{
    if (!headerValue || headerValue->isEmpty())
        return std::nullopt;
    for (const Challenge& challenge : parseChallenges(*headerValue)) {
        if (challenge.scheme.compare(QStringLiteral("Bearer"), Qt::CaseInsensitive) != 0)
            continue;
        MCPAuthChallenge result;
        // An address that is missing or not absolute leaves this field empty; the challenge is
        // still returned.
        result.resourceMetadata = absoluteAddress(parameter(challenge, QStringLiteral("resource_metadata")));
        if (const auto scope = parameter(challenge, QStringLiteral("scope")))
            result.scopes = scope->split(u' ', Qt::SkipEmptyParts);
        result.error = parameter(challenge, QStringLiteral("error"));
        result.errorDescription = parameter(challenge, QStringLiteral("error_description"));
        return result;
    }
    return std::nullopt;
}

} // namespace duzudevi
