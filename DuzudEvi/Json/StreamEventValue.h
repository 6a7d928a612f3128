#pragma once

#include "Json/Json.h"
#include "Json/SimdJson.h"

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace duzudevi {

// One value inside a streamed provider event, read where simdjson parsed it
// instead of from a tree built for every event. Providers are loose about
// types, so, as with StreamJson, a member of the wrong type reads as absent.
// Of repeated keys the last counts, as in a tree JsonText builds. Valid
// until the next event is parsed on the same thread (StreamEventParser).
class StreamEventValue {
public:
    explicit StreamEventValue(simdjson::dom::element value);

    bool isObject() const;
    bool isArray() const;
    bool isNull() const;
    std::optional<std::string_view> asString() const;
    // An index: an integer or a string of digits, by the JsonNumber rules.
    std::optional<qint64> asIndex() const;

    // The member when the value is an object that has it (null included).
    std::optional<StreamEventValue> member(std::string_view key) const;
    // The members named, in the order named, found in one pass over the
    // object: for the frequent events, whose members are read together.
    template<size_t count>
    std::array<std::optional<StreamEventValue>, count> members(const std::array<std::string_view, count>& keys) const
    {
        std::array<std::optional<StreamEventValue>, count> found;
        if (!isObject())
            return found;
        for (const simdjson::dom::key_value_pair field : simdjson::dom::object(m_value)) {
            for (size_t index = 0; index < count; ++index) {
                if (isKey(field.key, keys[index]))
                    found[index].emplace(field.value);
            }
        }
        return found;
    }
    // The member when it is an object, an array, a string; else none.
    std::optional<StreamEventValue> object(std::string_view key) const;
    std::optional<StreamEventValue> array(std::string_view key) const;
    std::optional<std::string_view> string(std::string_view key) const;
    // The member's text, empty when it is absent or not a string.
    std::string_view stringOrEmpty(std::string_view key) const;
    // An index member: an integer or a string of digits, by the JsonNumber rules.
    std::optional<qint64> index(std::string_view key) const;

    // The same readings of a member that members() found, or did not.
    static std::string_view textOf(const std::optional<StreamEventValue>& member);
    static std::optional<qint64> indexOf(const std::optional<StreamEventValue>& member);
    static std::optional<StreamEventValue> objectOf(const std::optional<StreamEventValue>& member);

    // The elements of an array; none for any other value.
    std::vector<StreamEventValue> elements() const;
    // The first element of an array; none for an empty array or any other value.
    std::optional<StreamEventValue> firstElement() const;

    // Copies the named members into target; a null member never replaces an earlier value.
    void copyMembers(Json& target, std::span<const std::string_view> keys) const;
    // Copies every member that is not null into target.
    void copyNonNullMembers(Json& target) const;
    // The value as a tree, to keep beyond this event.
    Json toJson() const;
    // The same for an object, with the member named left out.
    Json toJsonWithout(std::string_view key) const;

private:
    // Most keys differ in length or first letter: cheaper tests than a full comparison.
    static bool isKey(std::string_view candidate, std::string_view key)
    {
        return candidate.size() == key.size() && (key.empty() || candidate.front() == key.front()) && candidate == key;
    }

    simdjson::dom::element m_value;
};

} // namespace duzudevi
