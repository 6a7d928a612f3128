#pragma once

#include <QString>
#include <QStringView>

#include <deque>

namespace vosk {

// Text that knows where its user-perceived characters (grapheme clusters)
// begin, so it can be counted and cut at its front in time proportional to
// what changes, not to its length. Appended text may join the last character
// (a combining mark arriving in a later piece).
class GraphemeText {
public:
    void append(QStringView text);
    qsizetype count() const { return static_cast<qsizetype>(m_starts.size()); }
    // Removes the first `characters` characters.
    void dropFront(qsizetype characters);
    // Removes and returns everything from character `index` on.
    QString takeFrom(qsizetype index);
    QString text() const { return m_text.mid(m_begin); }
    bool isEmpty() const { return m_starts.empty(); }
    void clear();

private:
    void findStarts(qsizetype from);
    void compactIfWorthIt();

    QString m_text;
    // Where the kept text begins in m_text; what lies before was dropped.
    qsizetype m_begin = 0;
    // Offsets into m_text of each character's first code unit.
    std::deque<qsizetype> m_starts;
};

} // namespace vosk
