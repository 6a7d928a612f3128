#include "Core/Integrations/AgentTools/SearchTermTable.h"

#include <cstring>

namespace vosk {

namespace {

constexpr size_t initialSlotCount = 1024;

// Four UTF-16 code units at a time: most tokens take two or three steps.
// count is what is left of the token from units on, at least one.
quint64 wordAt(const char16_t* units, size_t count)
{
    quint64 word = 0;
    if (count >= 4) {
        std::memcpy(&word, units, sizeof(word));
        return word;
    }
    word = units[0];
    if (count > 1)
        word |= quint64(units[1]) << 16;
    if (count > 2)
        word |= quint64(units[2]) << 32;
    return word;
}

constexpr quint64 mixer = 0x9E3779B97F4A7C15ULL;

// A multiplicative hash over words of the token, its length mixed in; the
// last steps carry the high bits down to the low ones the table's mask keeps.
quint64 hashOf(QStringView token)
{
    const char16_t* units = token.utf16();
    const size_t count = size_t(token.size());
    quint64 hash = count * mixer;
    for (size_t offset = 0; offset < count; offset += 4)
        hash = (hash ^ wordAt(units + offset, count - offset)) * mixer;
    hash ^= hash >> 32;
    hash *= mixer;
    return hash ^ (hash >> 29);
}

// Tokens are short: words compared in a loop beat a call to memcmp.
bool sameText(QStringView left, QStringView right)
{
    const size_t count = size_t(left.size());
    if (count != size_t(right.size()))
        return false;
    for (size_t offset = 0; offset < count; offset += 4) {
        if (wordAt(left.utf16() + offset, count - offset) != wordAt(right.utf16() + offset, count - offset))
            return false;
    }
    return true;
}

} // namespace

int SearchTermTable::intern(QStringView token)
{
    if (m_slots.empty())
        m_slots.resize(initialSlotCount);
    const quint64 hash = hashOf(token);
    Slot& slot = m_slots[slotOf(token, hash)];
    if (slot.number >= 0)
        return slot.number;
    const int number = int(m_texts.size());
    m_texts.append(token.toString());
    // The characters of a text stay where they are when the list grows.
    slot = Slot{QStringView(m_texts.constLast()), hash, number};
    if (size_t(m_texts.size()) * 2 > m_slots.size())
        grow();
    return number;
}

int SearchTermTable::find(QStringView token) const
{
    if (m_slots.empty())
        return -1;
    return m_slots[slotOf(token, hashOf(token))].number;
}

QStringList SearchTermTable::texts(const std::vector<int>& numbers) const
{
    // Sized at once and filled in place: a plain append costs several times
    // as much for each of the thousands of tokens of a search.
    QStringList made(qsizetype(numbers.size()));
    QString* text = made.data();
    for (const int number : numbers)
        *text++ = m_texts[number];
    return made;
}

size_t SearchTermTable::slotOf(QStringView token, quint64 hash) const
{
    const size_t mask = m_slots.size() - 1;
    size_t index = size_t(hash) & mask;
    while (m_slots[index].number >= 0 && !(m_slots[index].hash == hash && sameText(m_slots[index].text, token)))
        index = (index + 1) & mask;
    return index;
}

void SearchTermTable::grow()
{
    std::vector<Slot> previous(m_slots.size() * 2);
    previous.swap(m_slots);
    const size_t mask = m_slots.size() - 1;
    for (const Slot& slot : previous) {
        if (slot.number < 0)
            continue;
        size_t index = size_t(slot.hash) & mask;
        while (m_slots[index].number >= 0)
            index = (index + 1) & mask;
        m_slots[index] = slot;
    }
}

} // namespace vosk
