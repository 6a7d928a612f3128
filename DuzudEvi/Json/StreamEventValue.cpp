#include "Json/StreamEventValue.h"

#include "Json/JsonNumber.h"

namespace duzudevi {

using simdjson::dom::element_type;

StreamEventValue::StreamEventValue(simdjson::dom::element value)
    : m_value(value)
{
}

bool StreamEventValue::isObject() const
{
    return m_value.type() == element_type::OBJECT;
}

bool StreamEventValue::isArray() const
{
    return m_value.type() == element_type::ARRAY;
}

bool StreamEventValue::isNull() const
{
    return m_value.type() == element_type::NULL_VALUE;
}

std::optional<std::string_view> StreamEventValue::asString() const
{
    if (m_value.type() != element_type::STRING)
        return std::nullopt;
    return m_value.get_string().value_unsafe();
}

std::optional<StreamEventValue> StreamEventValue::member(std::string_view key) const
{
    if (!isObject())
        return std::nullopt;
    std::optional<StreamEventValue> found;
    for (const simdjson::dom::key_value_pair field : simdjson::dom::object(m_value)) {
        if (field.key == key)
            found.emplace(field.value);
    }
    return found;
}

std::optional<StreamEventValue> StreamEventValue::object(std::string_view key) const
{
    std::optional<StreamEventValue> value = member(key);
    if (value && !value->isObject())
        return std::nullopt;
    return value;
}

std::optional<StreamEventValue> StreamEventValue::array(std::string_view key) const
{
    std::optional<StreamEventValue> value = member(key);
    if (value && !value->isArray())
        return std::nullopt;
    return value;
}

std::optional<std::string_view> StreamEventValue::string(std::string_view key) const
{
    if (const std::optional<StreamEventValue> value = member(key))
        return value->asString();
    return std::nullopt;
}

std::string_view StreamEventValue::stringOrEmpty(std::string_view key) const
{
    return string(key).value_or(std::string_view());
}

std::optional<qint64> StreamEventValue::index(std::string_view key) const
{
    const std::optional<StreamEventValue> value = member(key);
    if (!value)
        return std::nullopt;
    if (const std::optional<std::string_view> digits = value->asString())
        return JsonNumber::fromDigits(*digits);
    return SimdJson::integer(value->m_value);
}

std::vector<StreamEventValue> StreamEventValue::elements() const
{
    std::vector<StreamEventValue> elements;
    if (!isArray())
        return elements;
    for (const simdjson::dom::element element : simdjson::dom::array(m_value))
        elements.emplace_back(element);
    return elements;
}

void StreamEventValue::copyMembers(Json& target, std::initializer_list<std::string_view> keys) const
{
    for (const std::string_view key : keys) {
        const std::optional<StreamEventValue> value = member(key);
        if (value && !value->isNull())
            target[std::string(key)] = value->toJson();
    }
}

void StreamEventValue::copyNonNullMembers(Json& target) const
{
    if (!isObject())
        return;
    for (const simdjson::dom::key_value_pair field : simdjson::dom::object(m_value)) {
        if (field.value.type() != element_type::NULL_VALUE)
            target[std::string(field.key)] = SimdJson::toJson(field.value);
    }
}

Json StreamEventValue::toJson() const
{
    return SimdJson::toJson(m_value);
}

} // namespace duzudevi
