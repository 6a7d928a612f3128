#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <span>
#include <utility>
#include <vector>

namespace vosk {

// A sequence stored with a gap of spare slots where it was changed last, so
// that a change there costs what it adds or removes however long the
// sequence is; a change elsewhere first moves the gap, at the cost of the
// items between. Indices count items only, as if there were no gap. Storage:
// a contiguous container of the items (a vector, or a string of units).
template <typename Item, typename Storage = std::vector<Item>>
class GapBuffer {
public:
    GapBuffer() = default;
    explicit GapBuffer(Storage items)
        : m_slots(std::move(items))
        , m_gapStart(m_slots.size())
        , m_gapEnd(m_slots.size())
    {
    }

    // The capacity to give storage for count items, so that the gap of its
    // first edits opens within it, without moving every item to new storage.
    static std::size_t capacityFor(std::size_t count) { return count + count / 4 + 16; }

    std::size_t size() const { return m_slots.size() - (m_gapEnd - m_gapStart); }
    // The index of the first item after the gap.
    std::size_t gapIndex() const { return m_gapStart; }
    const Item& operator[](std::size_t index) const { return m_slots[slotOf(index)]; }
    Item& operator[](std::size_t index) { return m_slots[slotOf(index)]; }
    // The items on either side of the gap.
    std::span<const Item> beforeGap() const { return {m_slots.data(), m_gapStart}; }
    std::span<const Item> afterGap() const { return {m_slots.data() + m_gapEnd, m_slots.size() - m_gapEnd}; }

    void moveGapTo(std::size_t index)
    {
        if (m_gapStart == m_gapEnd) {
            // Nothing to move, and moving an item onto itself could empty it.
            m_gapStart = m_gapEnd = index;
            return;
        }
        const auto start = m_slots.begin();
        if (index < m_gapStart) {
            std::move_backward(start + std::ptrdiff_t(index), start + std::ptrdiff_t(m_gapStart),
                               start + std::ptrdiff_t(m_gapEnd));
            m_gapEnd -= m_gapStart - index;
            m_gapStart = index;
        } else if (index > m_gapStart) {
            const std::size_t count = index - m_gapStart;
            std::move(start + std::ptrdiff_t(m_gapEnd), start + std::ptrdiff_t(m_gapEnd + count),
                      start + std::ptrdiff_t(m_gapStart));
            m_gapStart += count;
            m_gapEnd += count;
        }
    }

    // Puts replacement in the place of items [from, to).
    void replace(std::size_t from, std::size_t to, Storage&& replacement)
    {
        moveGapTo(to);
        // What the removed items hold is let go now, not when a later item
        // lands in their slot.
        for (std::size_t slot = from; slot < to; ++slot)
            m_slots[slot] = Item();
        m_gapStart = from;
        reserveGap(replacement.size());
        std::move(replacement.begin(), replacement.end(), m_slots.begin() + std::ptrdiff_t(m_gapStart));
        m_gapStart += replacement.size();
    }

    // For a sequence of like items: adds copies of fill, or removes items,
    // at the gap, until there are count.
    void resizeAtGap(std::size_t count, const Item& fill)
    {
        if (count >= size()) {
            const std::size_t added = count - size();
            reserveGap(added);
            std::fill_n(m_slots.begin() + std::ptrdiff_t(m_gapStart), added, fill);
            m_gapStart += added;
            return;
        }
        const std::size_t removed = size() - count;
        const std::size_t beforeGapCount = std::min(removed, m_gapStart);
        m_gapStart -= beforeGapCount;
        m_gapEnd += removed - beforeGapCount;
    }

    // All the items, in order.
    Storage items() const
    {
        Storage items(m_slots.begin(), m_slots.begin() + std::ptrdiff_t(m_gapStart));
        items.insert(items.end(), m_slots.begin() + std::ptrdiff_t(m_gapEnd), m_slots.end());
        return items;
    }

    bool operator==(const GapBuffer& other) const
    {
        if (size() != other.size())
            return false;
        for (std::size_t index = 0; index < size(); ++index) {
            if (!((*this)[index] == other[index]))
                return false;
        }
        return true;
    }

private:
    std::size_t slotOf(std::size_t index) const { return index < m_gapStart ? index : index + (m_gapEnd - m_gapStart); }

    // Grows the gap to hold count items and a share of the size besides, so
    // that a run of insertions costs a constant per item on average: within
    // the capacity the storage already has (moving the items after the gap),
    // else in new storage.
    void reserveGap(std::size_t count)
    {
        if (m_gapEnd - m_gapStart >= count)
            return;
        const std::size_t slotCount = capacityFor(size() + count);
        const std::size_t tail = m_slots.size() - m_gapEnd;
        if (m_slots.capacity() >= size() + count) {
            m_slots.resize(std::min(slotCount, m_slots.capacity()));
            const auto start = m_slots.begin();
            std::move_backward(start + std::ptrdiff_t(m_gapEnd), start + std::ptrdiff_t(m_gapEnd + tail), m_slots.end());
        } else {
            Storage grown(slotCount, Item());
            const auto old = m_slots.begin();
            std::move(old, old + std::ptrdiff_t(m_gapStart), grown.begin());
            std::move(old + std::ptrdiff_t(m_gapEnd), m_slots.end(), grown.end() - std::ptrdiff_t(tail));
            m_slots = std::move(grown);
        }
        m_gapEnd = m_slots.size() - tail;
    }

    Storage m_slots;
    std::size_t m_gapStart = 0;
    std::size_t m_gapEnd = 0;
};

} // namespace vosk
