#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <variant>

namespace vosk {

// The lexical situation at a line boundary: what is still open when a line
// ends, so that the next line starts inside it. A value compared and hashed
// by everything it holds; an embedded state holds the inner language's own
// state, compared by value too.
class SyntaxState {
public:
    // Nothing open.
    struct Plain {
        bool operator==(const Plain&) const = default;
    };
    // Inside a block comment, nested depth deep (at least 1).
    struct BlockComment {
        int depth = 1;
        bool operator==(const BlockComment&) const = default;
    };
    // Inside a string that goes on over line ends, until closing.
    struct String {
        std::u16string closing;
        bool operator==(const String&) const = default;
    };
    // Inside a start or end tag; an end tag's name starts with "/".
    struct MarkupTag {
        std::u16string name;
        bool operator==(const MarkupTag&) const = default;
    };
    // Inside a quoted attribute value of a tag, until the quote unit.
    struct MarkupAttributeValue {
        std::u16string tag;
        char16_t quote = u'"';
        bool operator==(const MarkupAttributeValue&) const = default;
    };
    // Inside a markup comment.
    struct MarkupComment {
        bool operator==(const MarkupComment&) const = default;
    };
    // Inside a script or style element, until closingTag; its content is
    // the language languageID's, which is in state inner.
    struct Embedded {
        std::u16string languageID;
        std::u16string closingTag;
        // Never null; shared because a state never changes once made.
        std::shared_ptr<const SyntaxState> inner;
        bool operator==(const Embedded& other) const;
    };

    using Case = std::variant<Plain, BlockComment, String, MarkupTag, MarkupAttributeValue, MarkupComment, Embedded>;

    SyntaxState() = default;

    static SyntaxState plain();
    static SyntaxState blockComment(int depth);
    static SyntaxState string(std::u16string closing);
    static SyntaxState markupTag(std::u16string name);
    static SyntaxState markupAttributeValue(std::u16string tag, char16_t quote);
    static SyntaxState markupComment();
    static SyntaxState embedded(std::u16string languageID, std::u16string closingTag, SyntaxState inner);

    // The case's payload when the state is of that case, else null.
    template <typename Payload>
    const Payload* as() const
    {
        return std::get_if<Payload>(&m_case);
    }

    bool operator==(const SyntaxState&) const = default;
    std::size_t hash() const;

private:
    explicit SyntaxState(Case value);

    Case m_case;
};

} // namespace vosk

template <>
struct std::hash<vosk::SyntaxState> {
    std::size_t operator()(const vosk::SyntaxState& state) const noexcept { return state.hash(); }
};
