#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <algorithm>
#include <cstring>
#include <utility>

namespace duzudevi {

// Bytes written at the end, as a long text is built. It grows by
// reallocating, which moves a large buffer's pages without copying them; a
// QByteArray grown by appending copies itself whole into memory new to the
// process at every step, which for a text of tens of megabytes costs more
// than writing it. Its bytes are written in place up to m_size: an append
// through QByteArray cost more than the copy for the short spans written
// one by one.
class TextBuffer {
public:
    TextBuffer() = default;
    TextBuffer(const TextBuffer&) = default;
    TextBuffer& operator=(const TextBuffer&) = default;
    // A buffer moved from is empty, as a QByteArray is.
    TextBuffer(TextBuffer&& other) noexcept
        : m_text(std::move(other.m_text))
        , m_size(std::exchange(other.m_size, 0))
    {
    }
    TextBuffer& operator=(TextBuffer&& other) noexcept
    {
        m_text = std::move(other.m_text);
        m_size = std::exchange(other.m_size, 0);
        return *this;
    }

    TextBuffer& operator+=(char byte)
    {
        makeRoom(1);
        m_text.data()[m_size++] = byte;
        return *this;
    }
    TextBuffer& operator+=(QByteArrayView bytes)
    {
        append(bytes.data(), bytes.size());
        return *this;
    }
    // Always inlined: Clang kept it a call of its own, which cost more than
    // the copy for the short spans of a stream's chunks.
    [[gnu::always_inline]] void append(const char* bytes, qsizetype length)
    {
        // An empty view may carry no address, which memcpy must not be given.
        if (length == 0)
            return;
        makeRoom(length);
        std::memcpy(m_text.data() + m_size, bytes, size_t(length));
        m_size += length;
    }
    void append(qsizetype count, char byte)
    {
        makeRoom(count);
        std::memset(m_text.data() + m_size, byte, size_t(count));
        m_size += count;
    }

    // Room for at least this many bytes in all.
    void reserve(qsizetype bytes) { makeRoom(bytes - m_size); }
    // Room for this many bytes after the text, not written: a reader that
    // reads ahead of a text's end can then read it where it lies.
    void makeRoomAfter(qsizetype bytes) { makeRoom(bytes); }
    qsizetype roomAfter() const { return m_text.size() - m_size; }

    bool isEmpty() const { return m_size == 0; }
    qsizetype size() const { return m_size; }
    QByteArrayView view() const { return QByteArrayView(m_text.constData(), m_size); }
    // Forgets the bytes and keeps the room they took.
    void clear() { m_size = 0; }

    QByteArray take()
    {
        m_text.truncate(m_size);
        m_size = 0;
        return std::move(m_text);
    }

private:
    // The array's size is always its capacity: the bytes past m_size are not written yet.
    void makeRoom(qsizetype more)
    {
        if (m_text.size() - m_size >= more)
            return;
        m_text.reserve(std::max(m_size + more, 2 * m_text.capacity()));
        m_text.resize(m_text.capacity());
    }

    QByteArray m_text;
    qsizetype m_size = 0;
};

} // namespace duzudevi
