#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_set>

namespace vosk {

// A set of words that a grammar looks words of a line up in, without first
// copying each word into a string of its own.
class SyntaxWordSet {
public:
    SyntaxWordSet() = default;
    SyntaxWordSet(std::initializer_list<std::u16string_view> words) { insert(words); }

    void insert(std::initializer_list<std::u16string_view> words)
    {
        for (const std::u16string_view word : words)
            m_words.emplace(word);
    }
    void insert(const SyntaxWordSet& other) { m_words.insert(other.m_words.begin(), other.m_words.end()); }

    bool contains(std::u16string_view word) const { return m_words.find(word) != m_words.end(); }
    bool empty() const { return m_words.empty(); }
    std::size_t size() const { return m_words.size(); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view word) const { return std::hash<std::u16string_view>{}(word); }
    };

    std::unordered_set<std::u16string, Hash, std::equal_to<>> m_words;
};

} // namespace vosk
