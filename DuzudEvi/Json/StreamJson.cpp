#include "Json/StreamJson.h"

#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"

#include <cmath>
#include <limits>

namespace duzudevi::StreamJson {

namespace {

const Json* member(const Json& parent, std::string_view key)
{
    if (!parent.is_object())
        return nullptr;
    const auto found = parent.find(key);
    return found == parent.end() ? nullptr : &*found;
}

std::optional<qint64> decimalDigits(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    qint64 value = 0;
    for (const char digit : text) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        if (value > (std::numeric_limits<qint64>::max() - (digit - '0')) / 10)
            return std::nullopt;
        value = value * 10 + (digit - '0');
    }
    return value;
}

std::optional<qint64> integralNumber(const Json& value)
{
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(number);
    }
    // A number written as 2.0 still names index 2.
    const double number = value.get<double>();
    if (!std::isfinite(number) || std::fabs(number) >= 9.0e18)
        return std::nullopt;
    return qint64(number);
}

} // namespace

const Json* object(const Json& parent, std::string_view key)
{
    const Json* value = member(parent, key);
    return value && value->is_object() ? value : nullptr;
}

const Json* array(const Json& parent, std::string_view key)
{
    const Json* value = member(parent, key);
    return value && value->is_array() ? value : nullptr;
}

const std::string* string(const Json& parent, std::string_view key)
{
    const Json* value = member(parent, key);
    return value && value->is_string() ? &value->get_ref<const std::string&>() : nullptr;
}

std::string_view stringOrEmpty(const Json& parent, std::string_view key)
{
    const std::string* value = string(parent, key);
    return value ? std::string_view(*value) : std::string_view();
}

std::optional<qint64> index(const Json& parent, std::string_view key)
{
    const Json* value = member(parent, key);
    if (!value)
        return std::nullopt;
    if (value->is_number())
        return integralNumber(*value);
    if (value->is_string())
        return decimalDigits(value->get_ref<const std::string&>());
    return std::nullopt;
}

void copyMembers(Json& target, const Json& source, std::initializer_list<std::string_view> keys)
{
    for (const std::string_view key : keys) {
        const Json* value = member(source, key);
        if (value && !value->is_null())
            target[std::string(key)] = *value;
    }
}

void appendToString(Json& target, std::string_view key, std::string_view piece)
{
    Json& value = target[std::string(key)];
    if (!value.is_string())
        value = std::string();
    value.get_ref<std::string&>().append(piece);
}

QString streamErrorMessage(const Json& event)
{
    if (const Json* error = object(event, "error")) {
        if (const std::string* message = string(*error, "message"); message && !message->empty())
            return toQString(*message);
    }
    if (const std::string* message = string(event, "message"); message && !message->empty())
        return toQString(*message);
    return QStringLiteral("The AI provider reported a streaming error.");
}

std::optional<QString> partialStringValue(std::string_view key, std::string_view argumentText)
{
    const std::string quotedKey = '"' + std::string(key) + '"';
    const size_t keyStart = argumentText.find(quotedKey);
    if (keyStart == std::string_view::npos)
        return std::nullopt;
    size_t position = argumentText.find_first_not_of(" :\n\t", keyStart + quotedKey.size());
    if (position == std::string_view::npos || argumentText[position] != '"')
        return std::nullopt;

    const size_t valueStart = position + 1;
    for (position = valueStart; position < argumentText.size(); ++position) {
        if (argumentText[position] == '\\') {
            ++position;
            continue;
        }
        if (argumentText[position] != '"')
            continue;
        const std::string_view escaped = argumentText.substr(valueStart, position - valueStart);
        const std::string quoted = '"' + std::string(escaped) + '"';
        try {
            const Json value = JsonText::parse(QByteArrayView(quoted.data(), qsizetype(quoted.size())));
            if (value.is_string())
                return toQString(value.get_ref<const std::string&>());
        } catch (const JsonDecodeError&) {
        }
        return toQString(escaped);
    }
    return std::nullopt;
}

QString toQString(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

} // namespace duzudevi::StreamJson
