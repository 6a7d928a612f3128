#include "Core/Integrations/AgentTools/SearchTermTable.h"

namespace vosk {

namespace {

constexpr size_t initialSlotCount = 1024;

// 64-bit FNV-1a over the UTF-16 code units.
quint64 hashOf(QStringView token)
{
    quint64 hash = 14695981039346656037ULL;
    for (const QChar character : token) {
        hash ^= character.unicode();
        hash *= 1099511628211ULL;
    }
    return hash;
}

// Tokens are short: a loop beats a call to memcmp.
bool sameText(QStringView left, QStringView right)
{
    if (left.size() != right.size())
        return false;
    for (qsizetype index = 0; index < left.size(); ++index) {
        if (left[index] != right[index])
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
