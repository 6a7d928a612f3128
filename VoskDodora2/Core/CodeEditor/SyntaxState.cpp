/*
 * Builds, compares and hashes the state that one line's end hands to the next line's start. Each
 * factory wraps its payload in the variant, and hash() mixes the variant's index with a payload
 * hash that std::visit picks. An embedded state keeps its inner state behind a shared pointer, so
 * comparing and hashing follow that pointer and recurse through the nesting.
 */
#include "Core/CodeEditor/SyntaxState.h"

#include <utility>

namespace vosk {
namespace {

// Mixes value into seed; the two play different parts, so the order of the calls matters to the
// result.
std::size_t combinedHash(std::size_t seed, std::size_t value)
{
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

std::size_t textHash(const std::u16string& text)
{
    return std::hash<std::u16string>{}(text);
}

struct PayloadHash {
    // Zero is enough for a case without data: hash() adds the variant's index, which tells Plain
    // (0) from MarkupComment (5).
    std::size_t operator()(const SyntaxState::Plain&) const { return 0; }
    std::size_t operator()(const SyntaxState::BlockComment& comment) const { return std::size_t(comment.depth); }
    std::size_t operator()(const SyntaxState::String& string) const { return textHash(string.closing); }
    std::size_t operator()(const SyntaxState::MarkupTag& tag) const { return textHash(tag.name); }
    std::size_t operator()(const SyntaxState::MarkupAttributeValue& value) const
    {
        return combinedHash(textHash(value.tag), value.quote);
    }
    std::size_t operator()(const SyntaxState::MarkupComment&) const { return 0; }
    std::size_t operator()(const SyntaxState::Embedded& embedded) const
    {
        const std::size_t names = combinedHash(textHash(embedded.languageID), textHash(embedded.closingTag));
        return combinedHash(names, embedded.inner->hash());
    }
};

} // namespace

// Compares the inner states, not the pointers: two states made by separate embedded() calls hold
// different pointers and must still be equal when their contents are.
bool SyntaxState::Embedded::operator==(const Embedded& other) const
{
    return languageID == other.languageID && closingTag == other.closingTag && *inner == *other.inner;
}

SyntaxState::SyntaxState(Case value)
    : m_case(std::move(value))
{
}

SyntaxState SyntaxState::plain()
{
    return SyntaxState();
}

SyntaxState SyntaxState::blockComment(int depth)
{
    return SyntaxState(BlockComment{depth});
}

SyntaxState SyntaxState::string(std::u16string closing)
{
    return SyntaxState(String{std::move(closing)});
}

SyntaxState SyntaxState::markupTag(std::u16string name)
{
    return SyntaxState(MarkupTag{std::move(name)});
}

SyntaxState SyntaxState::markupAttributeValue(std::u16string tag, char16_t quote)
{
    return SyntaxState(MarkupAttributeValue{std::move(tag), quote});
}

SyntaxState SyntaxState::markupComment()
{
    return SyntaxState(MarkupComment{});
}

SyntaxState SyntaxState::embedded(std::u16string languageID, std::u16string closingTag, SyntaxState inner)
{
    return SyntaxState(Embedded{std::move(languageID), std::move(closingTag),
                                std::make_shared<const SyntaxState>(std::move(inner))});
}

std::size_t SyntaxState::hash() const
{
    return combinedHash(m_case.index(), std::visit(PayloadHash{}, m_case));
}

} // namespace vosk
