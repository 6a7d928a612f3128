#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_set>

namespace vosk {

// A set of words that a grammar looks words of a line up in, without first
// copying each word into a string of its own. Most words of a line are in
// no set, so a word longer or shorter than every word of the set is turned
// away before it is hashed.
class SyntaxWordSet {
public:
    SyntaxWordSet() = default;
    SyntaxWordSet(std::initializer_list<std::u16string_view> words) { insert(words); }

    void insert(std::initializer_list<std::u16string_view> words)
    {
        for (const std::u16string_view word : words)
            add(word);
    }
    void insert(const SyntaxWordSet& other)
    {
        for (const std::u16string& word : other.m_words)
            add(word);
    }

    bool contains(std::u16string_view word) const
    {
        if (word.size() < m_shortest || word.size() > m_longest)
            return false;
        return m_words.find(word) != m_words.end();
    }
    bool empty() const { return m_words.empty(); }
    std::size_t size() const { return m_words.size(); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view word) const { return std::hash<std::u16string_view>{}(word); }
    };

    void add(std::u16string_view word)
    {
        m_words.emplace(word);
        m_shortest = std::min(m_shortest, word.size());
        m_longest = std::max(m_longest, word.size());
    }

    std::unordered_set<std::u16string, Hash, std::equal_to<>> m_words;
    // Of an empty set: no word fits.
    std::size_t m_shortest = std::numeric_limits<std::size_t>::max();
    std::size_t m_longest = 0;
};

} // namespace vosk
