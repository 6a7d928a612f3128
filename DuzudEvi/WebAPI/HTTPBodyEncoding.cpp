/*
 * Turns a JSON value into the bytes of a request body and settles the content type that goes with
 * them. encodeBody tests for a form first, then for a string, and encodes whatever is left as
 * JSON, so a declared form type rules even when the body is a string.
 */
#include "WebAPI/HTTPBodyEncoding.h"

#include "Foundation/BlankTrimming.h"
#include "Integrations/HTTPRequestError.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"
#include "WebAPI/HTTPParameterText.h"
#include "WebAPI/HTTPRequestAddress.h"

#include <QStringList>
#include <QUrl>

namespace duzudevi::HTTPIntegrations {

namespace {

bool isJsonText(const QByteArray& text)
{
    try {
        JsonText::parse(text);
        return true;
    } catch (const JsonDecodeError&) {
        return false;
    }
}

QByteArray formField(const QString& text)
{
    return QUrl::toPercentEncoding(text, queryComponentCharacters());
}

// Names and values are escaped before joining, so the separators stay unambiguous: a field q
// holding "a b&c" becomes q=a%20b%26c.
EncodedBody formBody(const JSONValue& body, const QString& contentType)
{
    const JSONValue::Object* fields = body.objectValue();
    if (!fields)
        throw HTTPRequestError::badArgument(QStringLiteral("A form's body is an object of its fields."));
    QByteArrayList pairs;
    for (const auto& [name, value] : *fields)
        pairs.append(formField(name) + '=' + formField(parameterText(value)));
    return {pairs.join('&'), contentType};
}

EncodedBody textBody(const QString& text, const std::optional<QString>& contentType)
{
    if (!contentType)
        return {text.toUtf8(), QStringLiteral("text/plain; charset=utf-8")};
    const QByteArray bytes = text.toUtf8();
    // Under a JSON type, the text hello is sent as a quoted JSON string, while text that already
    // parses, such as {"a":1}, goes out unchanged.
    if (contentType->toLower().contains(QLatin1String("json")) && !isJsonText(bytes))
        return {JSONValue(text).jsonString().toUtf8(), *contentType};
    return {bytes, *contentType};
}

} // namespace

EncodedBody encodeBody(const JSONValue& body, const std::optional<QString>& contentType)
{
    std::optional<QString> declared;
    if (contentType) {
        // A blank content type counts as none given.
        if (QString trimmed = trimmedOfSpacesAndTabs(*contentType); !trimmed.isEmpty())
            declared = std::move(trimmed);
    }
    if (declared && declared->toLower().contains(QLatin1String("x-www-form-urlencoded")))
        return formBody(body, *declared);
    if (const std::optional<QString> text = body.stringValue())
        return textBody(*text, declared);
    return {body.jsonString().toUtf8(), declared.value_or(QStringLiteral("application/json"))};
}

} // namespace duzudevi::HTTPIntegrations
