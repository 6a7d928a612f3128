#pragma once

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <vector>

namespace vosk {

// Sorts items stably by a comparison of their positions (so that keys made
// once per item can sit in a vector beside them), moving each item once.
template<class Item, class IsBefore>
void sortByPosition(std::vector<Item>& items, IsBefore isBefore)
{
    std::vector<std::size_t> positions(items.size());
    std::iota(positions.begin(), positions.end(), std::size_t(0));
    std::stable_sort(positions.begin(), positions.end(), isBefore);
    std::vector<Item> sorted;
    sorted.reserve(items.size());
    for (std::size_t position : positions)
        sorted.push_back(std::move(items[position]));
    items = std::move(sorted);
}

} // namespace vosk
