#pragma once

#include "Json/Json.h"
#include "Text/CanonicalText.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <utility>
#include <vector>

// Ascending order of texts by their Unicode scalar values after canonical
// composition: the same on every machine, whatever its locale.
namespace duzudevi::PlainTextOrder {

QStringList sorted(const QStringList& texts);

// The member names of a JSON object, sorted.
QStringList sortedMemberNames(const Json& object);

// The entries ordered by the text nameOf gives each; equal names keep their order.
template<class Entry, class NameOf>
std::vector<Entry> sortedBy(std::vector<Entry> entries, NameOf nameOf)
{
    std::vector<std::pair<QByteArray, Entry>> keyed;
    keyed.reserve(entries.size());
    for (Entry& entry : entries)
        keyed.emplace_back(CanonicalText::orderKey(nameOf(entry)), std::move(entry));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& left, const auto& right) { return left.first < right.first; });
    std::vector<Entry> ordered;
    ordered.reserve(keyed.size());
    for (auto& [key, entry] : keyed)
        ordered.push_back(std::move(entry));
    return ordered;
}

} // namespace duzudevi::PlainTextOrder
