/*
 * Turns the chosen way of signing in to a custom MCP server into the headers to send and into the
 * MCPAuth to store. headerValues() builds and checks names and values; storedAuth() runs it too
 * but keeps just the names. A name or value that does not fit an HTTP header throws an
 * IntegrationConnectError from either method.
 */
#include "Core/Integrations/Model/CustomMCPAuthentication.h"

#include "Core/Integrations/Model/IntegrationConnectError.h"
#include "Foundation/HttpHeaders.h"

namespace vosk {

namespace {

const QString authorizationHeader = QStringLiteral("Authorization");

// Spaces and tabs only: a line break typed into a name is kept, and refused.
QString trimmedOfSpaces(const QString& text)
{
    // The two ends move inward until they meet a character to keep: two spaces, "X-Key" and a tab
    // give start 2 and end 7, so five characters remain. Text made of blanks alone gives an empty
    // string.
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto isSpace = [](QChar character) { return character == u' ' || character == u'\t'; };
    while (start < end && isSpace(text[start]))
        ++start;
    while (end > start && isSpace(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// The name is checked first, and both errors carry the name, not the value.
void checkHeader(const QString& name, const QString& value)
{
    if (!duzudevi::HttpHeaderList::isFieldName(name))
        throw IntegrationConnectError::invalidHeaderName(name);
    if (!duzudevi::HttpHeaderList::isFieldValue(value))
        throw IntegrationConnectError::invalidHeaderValue(name);
}

std::map<QString, QString> rowValues(const std::vector<MCPHeaderField>& rows)
{
    std::map<QString, QString> values;
    for (const MCPHeaderField& row : rows) {
        const QString name = trimmedOfSpaces(row.name);
        // A row without a name is skipped even if it has a value, which is then not checked.
        if (name.isEmpty())
            continue;
        checkHeader(name, row.value);
        // Of two rows with the same name the later one wins. The map compares case, so "X-Key" and
        // "x-key" remain two entries.
        values[name] = row.value;
    }
    return values;
}

} // namespace

bool CustomMCPAuthentication::sendsHeaders() const
{
    return std::holds_alternative<APIKey>(value) || std::holds_alternative<Headers>(value);
}

std::map<QString, QString> CustomMCPAuthentication::headerValues() const
{
    if (const APIKey* key = std::get_if<APIKey>(&value)) {
        // Trimming also drops line breaks around a pasted key; one inside it remains and reaches
        // the check.
        const QString bearer = QStringLiteral("Bearer ") + key->key.trimmed();
        checkHeader(authorizationHeader, bearer);
        return {{authorizationHeader, bearer}};
    }
    if (const Headers* headers = std::get_if<Headers>(&value))
        return rowValues(headers->rows);
    return {};
}

duzudevi::MCPAuth CustomMCPAuthentication::storedAuth() const
{
    if (!sendsHeaders())
        return duzudevi::MCPAuth::none();
    QStringList names;
    // Rows that all lack a name give an empty list of headers here, not none().
    for (const auto& [name, headerValue] : headerValues())
        names.append(name);
    // The map's order is the names' ascending order.
    return duzudevi::MCPAuth::headers(names);
}

} // namespace vosk
