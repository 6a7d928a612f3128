#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <vector>

namespace vosk {

// The distinct tokens of a search index, numbered from 0 in the order first
// met. An open-addressing table with a cheap hash: a search hashes every
// token of every tool once, and most tokens are a few letters long.
class SearchTermTable {
public:
    // The token's number; a new token gets the next one.
    int intern(QStringView token);
    // The token's number; -1 for a token never interned.
    int find(QStringView token) const;
    // The text of a number, shared with every list it is appended to.
    const QString& text(int number) const { return m_texts.at(number); }
    // The texts of the numbers, in their order.
    QStringList texts(const std::vector<int>& numbers) const;
    qsizetype size() const { return m_texts.size(); }

private:
    struct Slot {
        QStringView text;
        quint64 hash = 0;
        int number = -1;
    };

    size_t slotOf(QStringView token, quint64 hash) const;
    void grow();

    // A power of two in size, at most half full; the views point into m_texts.
    std::vector<Slot> m_slots;
    QStringList m_texts;
};

} // namespace vosk
