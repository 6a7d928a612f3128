/*
 * Answers questions about one JSON value that is held in either of two forms: a node of a built
 * tree when m_tree is set, or else an element simdjson parsed, kept as raw bytes in m_parsed. The
 * methods branch on m_tree, and both branches must give the same answer, so a change to one
 * usually needs its match in the other. Array iterators are split the same way. Views and
 * iterators own nothing and last no longer than the tree or the parsed document beneath them.
 */
#include "Json/JsonView.h"

#include "Json/JsonNumber.h"
#include "Json/SimdJson.h"

#include <bit>
#include <type_traits>

namespace duzudevi {

using simdjson::dom::element_type;

namespace {

using ArrayPlace = simdjson::dom::array::iterator;

// A walk keeps simdjson's iterator as its bytes, as a view keeps its element.
static_assert(sizeof(ArrayPlace) == sizeof(JsonView::ParsedElement));
// std::bit_cast needs equal sizes and trivially copyable types; a simdjson whose iterator breaks
// either fails to build here.
static_assert(std::is_trivially_copyable_v<ArrayPlace>);

ArrayPlace arrayPlace(JsonView::ParsedElement bytes)
{
    return std::bit_cast<ArrayPlace>(bytes);
}

JsonView::ParsedElement bytesOf(ArrayPlace place)
{
    return std::bit_cast<JsonView::ParsedElement>(place);
}

} // namespace

JsonView::JsonView(const Json& value)
    : m_tree(&value)
{
}

JsonView::JsonView(ParsedElement element)
    : m_parsed(element)
{
}

bool JsonView::isObject() const
{
    return m_tree ? m_tree->is_object() : SimdJson::element(m_parsed).type() == element_type::OBJECT;
}

bool JsonView::isArray() const
{
    return m_tree ? m_tree->is_array() : SimdJson::element(m_parsed).type() == element_type::ARRAY;
}

bool JsonView::isString() const
{
    return m_tree ? m_tree->is_string() : SimdJson::element(m_parsed).type() == element_type::STRING;
}

std::optional<JsonView> JsonView::member(std::string_view key) const
{
    // This check comes first because the conversion to simdjson's object further down holds only
    // for an object.
    if (!isObject())
        return std::nullopt;
    if (m_tree) {
        const auto found = m_tree->find(key);
        return found == m_tree->end() ? std::nullopt : std::optional<JsonView>(JsonView(*found));
    }
    // The tree keeps the last of repeated keys, so the whole object is read.
    std::optional<JsonView> found;
    for (const simdjson::dom::key_value_pair field : simdjson::dom::object(SimdJson::element(m_parsed))) {
        if (field.key == key)
            found = SimdJson::view(field.value);
    }
    return found;
}

JsonView::Elements JsonView::elements() const
{
    // Both ends start out equal, so a loop over the elements of a non-array runs zero times.
    Elements found;
    if (!isArray())
        return found;
    if (m_tree) {
        const Json::array_t& items = m_tree->get_ref<const Json::array_t&>();
        // The tree's array is contiguous, so plain pointers serve as iterators. An empty array may
        // give a null pointer, but then both ends are null and still equal.
        found.first.m_tree = items.data();
        found.last.m_tree = items.data() + items.size();
        return found;
    }
    const simdjson::dom::array items(SimdJson::element(m_parsed));
    found.first.m_parsed = bytesOf(items.begin());
    found.last.m_parsed = bytesOf(items.end());
    return found;
}

JsonView JsonView::Iterator::operator*() const
{
    if (m_tree)
        return JsonView(*m_tree);
    return SimdJson::view(*arrayPlace(m_parsed));
}

JsonView::Iterator& JsonView::Iterator::operator++()
{
    if (m_tree) {
        ++m_tree;
        return *this;
    }
    // The step is simdjson's own, since an element that is itself an array or object takes up more
    // than one index and must be passed whole.
    ArrayPlace place = arrayPlace(m_parsed);
    ++place;
    m_parsed = bytesOf(place);
    return *this;
}

JsonView::Iterator JsonView::Iterator::operator++(int)
{
    Iterator before = *this;
    ++*this;
    return before;
}

bool JsonView::Iterator::operator==(const Iterator& other) const
{
    // Iterators of one array differ in one form only; the fields of the other keep their defaults
    // and compare equal.
    return m_tree == other.m_tree && m_parsed.document == other.m_parsed.document && m_parsed.index == other.m_parsed.index;
}

std::optional<double> JsonView::number() const
{
    if (m_tree)
        return m_tree->is_number() ? std::optional<double>(m_tree->get<double>()) : std::nullopt;
    const simdjson::dom::element value = SimdJson::element(m_parsed);
    switch (value.type()) {
    case element_type::INT64:
        // Integers beyond 2^53 are rounded: 9007199254740993 becomes 9007199254740992. Use
        // wholeNumber() where each digit counts.
        return double(int64_t(value));
    case element_type::UINT64:
        return double(uint64_t(value));
    case element_type::DOUBLE:
        return double(value);
    default:
        return std::nullopt;
    }
}

std::optional<qint64> JsonView::wholeNumber() const
{
    return m_tree ? JsonNumber::integer(*m_tree) : SimdJson::integer(SimdJson::element(m_parsed));
}

std::optional<std::string_view> JsonView::string() const
{
    if (!isString())
        return std::nullopt;
    // The result points into the tree's own string, not at a copy.
    if (m_tree)
        return m_tree->get_ref<const std::string&>();
    // The error check can be left out because isString() has already settled the type.
    return SimdJson::element(m_parsed).get_string().value_unsafe();
}

} // namespace duzudevi
