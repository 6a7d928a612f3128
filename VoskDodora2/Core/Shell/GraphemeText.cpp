/*
 * Keeps the offset of each character's first code unit beside the text, so that counting and
 * cutting work on the offsets. Appending searches only from the last known character on, and
 * dropping at the front merely moves m_begin until compaction removes the dead text and shifts the
 * offsets.
 */
#include "Core/Shell/GraphemeText.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace vosk {

namespace {

// Dropped text is let go once it is this long and half of the buffer.
constexpr qsizetype compactionThreshold = 65536;

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar character) { return character.unicode() < 0x80; });
}

} // namespace

void GraphemeText::append(QStringView text)
{
    if (text.isEmpty())
        return;
    // The last character is found again with the new text: it may grow.
    qsizetype from = static_cast<qsizetype>(m_text.size());
    // With "e" stored, appending U+0301 takes back start 0 and searches from there, so the count
    // stays 1. With no characters left, the search starts at the end of m_text, past any dropped
    // text.
    if (!m_starts.empty()) {
        from = m_starts.back();
        m_starts.pop_back();
    }
    m_text.append(text);
    findStarts(from);
}

void GraphemeText::findStarts(qsizetype from)
{
    const QStringView rest = QStringView(m_text).mid(from);
    if (isAscii(rest)) {
        // ASCII breaks after every character except inside CR LF.
        for (qsizetype index = 0; index < rest.size(); ++index) {
            // "a\r\nb" gets the starts 0, 1 and 3.
            const bool joinsCarriageReturn = index > 0 && rest[index] == u'\n' && rest[index - 1] == u'\r';
            if (!joinsCarriageReturn)
                m_starts.push_back(from + index);
        }
        return;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, rest.data(), rest.size());
    // The finder also reports the end of the text, which starts no character, and then -1.
    for (qsizetype boundary = 0; boundary >= 0 && boundary < rest.size(); boundary = finder.toNextBoundary())
        m_starts.push_back(from + boundary);
}

void GraphemeText::dropFront(qsizetype characters)
{
    const qsizetype dropped = std::min(characters, count());
    m_starts.erase(m_starts.begin(), m_starts.begin() + dropped);
    // Once everything is dropped, m_begin is the end of m_text, so text() is empty.
    m_begin = m_starts.empty() ? m_text.size() : m_starts.front();
    compactIfWorthIt();
}

QString GraphemeText::takeFrom(qsizetype index)
{
    if (index >= count())
        return {};
    const qsizetype cut = m_starts[static_cast<std::size_t>(index)];
    QString taken = m_text.mid(cut);
    m_text.truncate(cut);
    m_starts.erase(m_starts.begin() + index, m_starts.end());
    return taken;
}

void GraphemeText::clear()
{
    m_text.clear();
    m_begin = 0;
    m_starts.clear();
}

void GraphemeText::compactIfWorthIt()
{
    // With 65536 units dropped, a buffer of 131072 is compacted and one of 200000 waits, so the
    // work stays in proportion to what was dropped.
    if (m_begin < compactionThreshold || m_begin * 2 < m_text.size())
        return;
    m_text.remove(0, m_begin);
    for (qsizetype& start : m_starts)
        start -= m_begin;
    m_begin = 0;
}

} // namespace vosk
