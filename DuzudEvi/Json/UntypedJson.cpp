/*
 * Looks up values in JSON of unknown shape and turns each mismatch into a null pointer, an empty
 * optional or a default. Every lookup by key goes through member, which makes the check for an
 * object; the typed variants then test the kind of what it found. The pointers handed out point
 * into the JSON passed in, so they last no longer than it does.
 */
#include "Json/UntypedJson.h"

#include "Json/JsonNumber.h"
#include "Json/JsonText.h"

#include <QStringDecoder>

namespace duzudevi::UntypedJson {

const Json* member(const Json& object, std::string_view key)
{
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

const Json* objectMember(const Json& object, std::string_view key)
{
    const Json* value = member(object, key);
    return value && value->is_object() ? value : nullptr;
}

const Json* arrayMember(const Json& object, std::string_view key)
{
    const Json* value = member(object, key);
    return value && value->is_array() ? value : nullptr;
}

QString text(const Json& string)
{
    // The caller must have checked that this is a string, since get_ref throws for another kind.
    // Passing the size keeps text after an embedded zero byte.
    const auto& utf8 = string.get_ref<const std::string&>();
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

std::optional<QString> stringMember(const Json& object, std::string_view key)
{
    const Json* value = member(object, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return text(*value);
}

std::optional<QString> nonEmptyStringMember(const Json& object, std::string_view key)
{
    auto value = stringMember(object, key);
    if (!value || value->isEmpty())
        return std::nullopt;
    return value;
}

QString stringMemberOrEmpty(const Json& object, std::string_view key)
{
    return stringMember(object, key).value_or(QString());
}

QString stringMemberOr(const Json& object, std::string_view key, const QString& fallback)
{
    return stringMember(object, key).value_or(fallback);
}

bool hasStringType(const Json& block, std::string_view type)
{
    const Json* value = member(block, "type");
    return value && value->is_string() && value->get_ref<const std::string&>() == type;
}

std::optional<qint64> integerValue(const Json& value)
{
    return JsonNumber::integerOrDigits(value);
}

qint64 countOrZero(const Json* object, std::string_view key)
{
    const Json* value = object ? member(*object, key) : nullptr;
    // A sent 0, a missing member and a null object all give 0 here; integerValue on the member
    // tells them apart.
    return (value ? integerValue(*value) : std::nullopt).value_or(0);
}

std::optional<qint64> wholeNumber(const Json& value)
{
    return JsonNumber::integer(value);
}

std::optional<qint64> wholeMember(const Json& object, std::string_view key)
{
    const Json* value = member(object, key);
    return value ? wholeNumber(*value) : std::nullopt;
}

QString dataSample(const QByteArray& body, qsizetype limit)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Naming QString runs the conversion, as decode returns a lazy object; with auto, hasError
    // would be asked before any byte was decoded.
    const QString sample = decoder.decode(body.left(limit));
    if (decoder.hasError())
        return QStringLiteral("Unable to decode");
    return sample;
}

std::optional<Json> arrayOfObjects(const QByteArray& text)
{
    try {
        Json parsed = JsonText::parse(text);
        if (!parsed.is_array())
            return std::nullopt;
        // An empty array passes this loop and is returned as an empty array, not as nullopt.
        for (const Json& element : parsed)
            if (!element.is_object())
                return std::nullopt;
        return parsed;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace duzudevi::UntypedJson
