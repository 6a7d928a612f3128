#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vosk {

// A text as the syntax core reads it: one run of UTF-16 code units, or two
// (the parts of a text kept around a gap) read as if they were one.
class SyntaxText {
public:
    // One run: a text that is whole.
    SyntaxText(std::u16string_view text)
        : m_head(text)
    {
    }
    SyntaxText(const std::u16string& text)
        : m_head(text)
    {
    }
    SyntaxText(std::u16string_view head, std::u16string_view tail)
        : m_head(head)
        , m_tail(tail)
    {
    }

    std::u16string_view head() const { return m_head; }
    std::u16string_view tail() const { return m_tail; }
    std::size_t size() const { return m_head.size() + m_tail.size(); }
    char16_t operator[](std::size_t position) const
    {
        return position < m_head.size() ? m_head[position] : m_tail[position - m_head.size()];
    }
    // The units [start, start + count): a view into the text, or into
    // scratch, which then holds a copy of them, when they run from one part
    // into the other. The view lasts until scratch changes.
    std::u16string_view range(std::size_t start, std::size_t count, std::u16string& scratch) const
    {
        if (start + count <= m_head.size())
            return m_head.substr(start, count);
        if (start >= m_head.size())
            return m_tail.substr(start - m_head.size(), count);
        scratch.assign(m_head.substr(start));
        scratch.append(m_tail.substr(0, start + count - m_head.size()));
        return scratch;
    }

private:
    std::u16string_view m_head;
    std::u16string_view m_tail;
};

} // namespace vosk
