#include "Json/UntypedJson.h"

#include "Json/JsonText.h"

#include <QStringDecoder>
#include <cmath>
#include <limits>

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

namespace {

std::optional<qint64> fromDouble(double number)
{
    // The range check keeps the conversion defined; 2^63 itself is out of range.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(number) || number >= limit || number < -limit)
        return std::nullopt;
    return qint64(number);
}

std::optional<qint64> fromDigits(const std::string& digits)
{
    std::string_view rest(digits);
    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    if (rest.empty())
        return std::nullopt;
    quint64 magnitude = 0;
    for (const char digit : rest) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        if (magnitude > (std::numeric_limits<quint64>::max() - quint64(digit - '0')) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + quint64(digit - '0');
    }
    const quint64 largest = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    if (magnitude > largest)
        return std::nullopt;
    return negative ? qint64(0 - magnitude) : qint64(magnitude);
}

} // namespace

std::optional<qint64> integerValue(const Json& value)
{
    if (value.is_number_integer())
        return wholeNumber(value);
    if (value.is_number_float())
        return fromDouble(value.get<double>());
    if (value.is_string())
        return fromDigits(value.get_ref<const std::string&>());
    return std::nullopt;
}

qint64 countOrZero(const Json* object, std::string_view key)
{
    const Json* value = object ? member(*object, key) : nullptr;
    return (value ? integerValue(*value) : std::nullopt).value_or(0);
}

std::optional<qint64> wholeNumber(const Json& value)
{
    if (value.is_number_unsigned()) {
        const auto number = value.get<quint64>();
        if (number > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(number);
    }
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (std::trunc(number) != number)
            return std::nullopt;
        return fromDouble(number);
    }
    return std::nullopt;
}

QString dataSample(const QByteArray& body, qsizetype limit)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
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
        for (const Json& element : parsed)
            if (!element.is_object())
                return std::nullopt;
        return parsed;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace duzudevi::UntypedJson
