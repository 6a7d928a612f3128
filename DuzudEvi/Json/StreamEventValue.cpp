/*
 * Reads one parsed simdjson value and turns chosen parts of it into Json trees. Lookups by key run
 * through members(), which walks the object's fields, and the typed readers then narrow what it
 * found, so a missing member and one of the wrong type end alike. Views and nested values point
 * into the parser's document, while the Json results own their bytes and can outlive it. The
 * copying methods merge an event's fields into a tree that the caller keeps from event to event.
 */
#include "Json/StreamEventValue.h"

#include "Json/JsonNumber.h"

#include <algorithm>

namespace duzudevi {

using simdjson::dom::element_type;

namespace {

// Whether target already holds this string, number, boolean or null: chunks
// repeat their id, model and time, and converting them again would allocate
// for nothing.
bool holdsSameScalar(const Json& target, simdjson::dom::element value)
{
    switch (value.type()) {
    case element_type::ARRAY:
    case element_type::OBJECT:
        // Arrays and objects count as different without a look inside, so copyMembers replaces
        // them whole.
        return false;
    case element_type::STRING:
        // The type test must come first, as get_ref throws when the stored value is not a string.
        return target.is_string() && target.get_ref<const std::string&>() == std::string_view(value);
    default:
        // nlohmann compares numbers by value across its integer and floating kinds: a target
        // holding 1 matches an incoming 1.0 and stays an integer.
        return target == SimdJson::toJson(value);
    }
}

} // namespace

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
    // value_unsafe skips the error check, which the type test above has made needless. The view
    // points into the document's string buffer, so it lasts no longer than the document.
    return m_value.get_string().value_unsafe();
}

std::optional<qint64> StreamEventValue::asIndex() const
{
    // A string is settled by fromDigits alone; only values that are not strings go on to the
    // number rules.
    if (const std::optional<std::string_view> digits = asString())
        return JsonNumber::fromDigits(*digits);
    return SimdJson::integer(m_value);
}

std::optional<StreamEventValue> StreamEventValue::member(std::string_view key) const
{
    // members() does not stop at the first match, so for {"a":1,"a":2} this gives 2.
    return members<1>({key})[0];
}

std::optional<StreamEventValue> StreamEventValue::object(std::string_view key) const
{
    return objectOf(member(key));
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
    return textOf(member(key));
}

std::optional<qint64> StreamEventValue::index(std::string_view key) const
{
    return indexOf(member(key));
}

std::string_view StreamEventValue::textOf(const std::optional<StreamEventValue>& member)
{
    if (member)
        return member->asString().value_or(std::string_view());
    return {};
}

std::optional<qint64> StreamEventValue::indexOf(const std::optional<StreamEventValue>& member)
{
    if (member)
        return member->asIndex();
    return std::nullopt;
}

std::optional<StreamEventValue> StreamEventValue::objectOf(const std::optional<StreamEventValue>& member)
{
    if (member && member->isObject())
        return member;
    return std::nullopt;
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

std::optional<StreamEventValue> StreamEventValue::firstElement() const
{
    if (!isArray())
        return std::nullopt;
    // Returns in its first round; an empty array never enters the loop and falls through to none.
    for (const simdjson::dom::element element : simdjson::dom::array(m_value))
        return StreamEventValue(element);
    return std::nullopt;
}

void StreamEventValue::copyMembers(Json& target, std::span<const std::string_view> keys) const
{
    if (!isObject())
        return;
    // Fields are taken in document order and nulls are skipped one by one, so {"id":"a","id":null}
    // leaves "a" in target, although member("id") would give the null.
    for (const simdjson::dom::key_value_pair field : simdjson::dom::object(m_value)) {
        const bool wanted = std::any_of(keys.begin(), keys.end(), [&](std::string_view key) { return isKey(field.key, key); });
        if (!wanted || field.value.type() == element_type::NULL_VALUE)
            continue;
        if (const auto kept = target.find(field.key); kept != target.end() && holdsSameScalar(*kept, field.value))
            continue;
        // A target that is still null becomes an object here; one of another kind, such as an
        // array, makes nlohmann throw.
        target[std::string(field.key)] = SimdJson::toJson(field.value);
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

Json StreamEventValue::toJsonWithout(std::string_view key) const
{
    // A value that is not an object has no member to leave out and is converted whole.
    if (!isObject())
        return toJson();
    Json object = Json::object();
    for (const simdjson::dom::key_value_pair field : simdjson::dom::object(m_value)) {
        if (!isKey(field.key, key))
            object[std::string(field.key)] = SimdJson::toJson(field.value);
    }
    return object;
}

} // namespace duzudevi
