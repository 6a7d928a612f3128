/*
 * Edits header lists and checks names and values before they are sent. The check takes the name
 * first, then the value, and words the first rule broken; set stores what it is given without
 * checking.
 */
#include "Foundation/HttpHeaders.h"

#include <algorithm>

namespace duzudevi::HttpHeaderList {

namespace {

bool isTokenCharacter(QChar character)
{
    static const QString punctuation = QStringLiteral("!#$%&'*+-.^_`|~");
    const char16_t code = character.unicode();
    // The ranges are spelled out because QChar::isLetter would also accept letters outside ASCII,
    // such as é.
    return (code >= u'a' && code <= u'z') || (code >= u'A' && code <= u'Z') || (code >= u'0' && code <= u'9')
        || punctuation.contains(character);
}

bool breaksField(QChar character)
{
    return character == u'\r' || character == u'\n' || character == QChar(0);
}

} // namespace

void set(HttpHeaders& headers, const QByteArray& name, const QByteArray& value)
{
    for (auto& [existingName, existingValue] : headers) {
        // Stops at the first match, so a later duplicate of the name stays. The new spelling wins:
        // setting "accept" over "Accept" leaves "accept" in the same position.
        if (existingName.compare(name, Qt::CaseInsensitive) == 0) {
            existingName = name;
            existingValue = value;
            return;
        }
    }
    headers.emplace_back(name, value);
}

bool isFieldName(const QString& name)
{
    // all_of is true for an empty range, so the empty name needs its own test.
    return !name.isEmpty() && std::all_of(name.begin(), name.end(), isTokenCharacter);
}

bool isFieldValue(const QString& value)
{
    return std::none_of(value.begin(), value.end(), breaksField);
}

std::optional<QString> refusal(const QString& name, const QString& value)
{
    if (!isFieldName(name)) {
        return name + QStringLiteral(" is not a header name: a header's name holds only letters, digits and "
                                     "!#$%&'*+-.^_`|~.");
    }
    if (!isFieldValue(value)) {
        return QStringLiteral("The value of the header ") + name
             + QStringLiteral(" holds a line break or a NUL character, which no header may carry.");
    }
    return std::nullopt;
}

} // namespace duzudevi::HttpHeaderList
