#pragma once

#include "Json/Json.h"

#include <QtGlobal>

#include <cstddef>
#include <iterator>
#include <optional>
#include <string_view>

namespace duzudevi {

// A value of parsed JSON text read where the parser left it, so a reader of
// a few members of a large text builds no tree of all the rest. It reads as
// the tree JsonText::parse would build from the same text: of repeated keys
// the last counts, and whole numbers follow the JsonNumber rules. Made by
// JsonText::read, and valid only while its reader runs.
class JsonView {
public:
    // A value simdjson parsed, kept as the bytes of its element so that this
    // header needs none of simdjson's; SimdJson::view makes one.
    struct ParsedElement {
        const void* document = nullptr;
        std::size_t index = 0;
    };

    // Walks an array's elements in order, building nothing.
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = JsonView;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = JsonView;

        Iterator() = default;
        JsonView operator*() const;
        Iterator& operator++();
        Iterator operator++(int);
        bool operator==(const Iterator& other) const;

    private:
        friend class JsonView;
        // The element in a tree's array, or none for a parsed array, whose
        // place simdjson's own iterator keeps, as its bytes.
        const Json* m_tree = nullptr;
        ParsedElement m_parsed;
    };

    // An array's elements; none for any other value.
    struct Elements {
        Iterator first;
        Iterator last;

        Iterator begin() const { return first; }
        Iterator end() const { return last; }
        bool empty() const { return first == last; }
    };

    // A value of a tree: the careful reader's, when simdjson refused the text.
    explicit JsonView(const Json& value);
    explicit JsonView(ParsedElement element);

    bool isObject() const;
    bool isArray() const;
    bool isString() const;

    // The member when the value is an object that has it (null included).
    std::optional<JsonView> member(std::string_view key) const;
    // The elements of an array, in order; none for any other value.
    Elements elements() const;
    // Any number as a double; none for other values.
    std::optional<double> number() const;
    // An integer by the JsonNumber rules (3.0 is one, 2.5 is not); never a string.
    std::optional<qint64> wholeNumber() const;
    std::optional<std::string_view> string() const;

private:
    const Json* m_tree = nullptr;
    ParsedElement m_parsed;
};

} // namespace duzudevi
