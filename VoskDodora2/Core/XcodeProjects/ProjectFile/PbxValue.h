#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QHashFunctions>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <map>
#include <string_view>
#include <variant>
#include <vector>

namespace vosk {

// Texts in the order of their UTF-16 code units, as QString's operator< has
// it, without its general comparison's cost: project files hold tens of
// thousands of identifiers that every lookup compares.
struct PbxTextOrder {
    bool operator()(const QString& left, const QString& right) const
    {
        return std::u16string_view(reinterpret_cast<const char16_t*>(left.constData()), size_t(left.size()))
            < std::u16string_view(reinterpret_cast<const char16_t*>(right.constData()), size_t(right.size()));
    }
};

// Equal texts, compared as their UTF-16 code units.
inline bool sameText(const QString& left, const QString& right)
{
    return left.size() == right.size()
        && std::memcmp(left.constData(), right.constData(), size_t(left.size()) * sizeof(QChar)) == 0;
}

inline bool sameText(const QString& left, QLatin1String right)
{
    if (left.size() != right.size())
        return false;
    for (qsizetype index = 0; index < left.size(); ++index) {
        if (left[index].unicode() != char16_t(uchar(right[index].toLatin1())))
            return false;
    }
    return true;
}

struct PbxTextEqual {
    bool operator()(const QString& left, const QString& right) const { return sameText(left, right); }
};

struct PbxTextHash {
    size_t operator()(const QString& text) const { return qHash(text); }
};

class PbxValue;

// A dictionary of project-file values, sorted by key in one block of memory:
// an object holds a handful of fields, and a large project tens of
// thousands of objects.
class PbxDictionary {
public:
    using Entry = std::pair<QString, PbxValue>;
    using iterator = std::vector<Entry>::iterator;
    using const_iterator = std::vector<Entry>::const_iterator;

    PbxDictionary() = default;
    PbxDictionary(std::initializer_list<Entry> entries);
    // Entries in any order; of repeated keys the last one counts.
    static PbxDictionary fromEntries(std::vector<Entry> entries);

    // Defined below PbxValue: their bodies need the entries' complete type.
    iterator begin();
    iterator end();
    const_iterator begin() const;
    const_iterator end() const;
    size_t size() const;
    bool empty() const;

    iterator find(const QString& key);
    const_iterator find(const QString& key) const;
    bool contains(const QString& key) const;
    // The key's value; the key must be there.
    const PbxValue& at(const QString& key) const;
    PbxValue& at(const QString& key);
    // The key's value, an empty text added first when it is missing.
    PbxValue& operator[](const QString& key);
    void insert_or_assign(const QString& key, PbxValue value);
    void emplace(const QString& key, PbxValue value);
    void erase(const QString& key);
    void erase(const_iterator position);

    bool operator==(const PbxDictionary& other) const;

private:
    iterator lowerBound(const QString& key);

    std::vector<Entry> m_entries;
};

// One value of an Xcode project file's old-style property list: a text, a
// list, a dictionary or data. Numbers are texts there, as the file keeps them.
class PbxValue {
public:
    using Array = std::vector<PbxValue>;
    using Dictionary = PbxDictionary;
    struct Data {
        QByteArray bytes;
        bool operator==(const Data&) const = default;
    };

    PbxValue() : m_value(QString()) { }
    PbxValue(QString text) : m_value(std::move(text)) { }
    PbxValue(const char* text) : m_value(QString::fromUtf8(text)) { }
    PbxValue(Array items) : m_value(std::move(items)) { }
    PbxValue(const QStringList& texts) : m_value(Array(texts.begin(), texts.end())) { }
    PbxValue(Dictionary members) : m_value(std::move(members)) { }
    PbxValue(Data data) : m_value(std::move(data)) { }

    const QString* text() const { return std::get_if<QString>(&m_value); }
    const Array* array() const { return std::get_if<Array>(&m_value); }
    Array* array() { return std::get_if<Array>(&m_value); }
    const Dictionary* dictionary() const { return std::get_if<Dictionary>(&m_value); }
    Dictionary* dictionary() { return std::get_if<Dictionary>(&m_value); }
    const Data* data() const { return std::get_if<Data>(&m_value); }

    bool operator==(const PbxValue&) const = default;

private:
    std::variant<QString, Array, Dictionary, Data> m_value;
};

inline PbxDictionary::iterator PbxDictionary::begin() { return m_entries.begin(); }
inline PbxDictionary::iterator PbxDictionary::end() { return m_entries.end(); }
inline PbxDictionary::const_iterator PbxDictionary::begin() const { return m_entries.begin(); }
inline PbxDictionary::const_iterator PbxDictionary::end() const { return m_entries.end(); }
inline size_t PbxDictionary::size() const { return m_entries.size(); }
inline bool PbxDictionary::empty() const { return m_entries.empty(); }

inline PbxDictionary::PbxDictionary(std::initializer_list<Entry> entries)
{
    for (const Entry& entry : entries)
        insert_or_assign(entry.first, entry.second);
}

inline PbxDictionary PbxDictionary::fromEntries(std::vector<Entry> entries)
{
    const auto before = [](const Entry& left, const Entry& right) { return PbxTextOrder()(left.first, right.first); };
    // An object holds a handful of fields: sorting them in place spares the
    // buffer a merge sort allocates for each of tens of thousands of objects.
    constexpr size_t fewEntries = 16;
    if (entries.size() <= fewEntries) {
        for (auto next = entries.begin(); next != entries.end(); ++next) {
            for (auto place = next; place != entries.begin() && before(*place, *(place - 1)); --place)
                std::iter_swap(place, place - 1);
        }
    } else {
        // The objects of a large project: their order is worked out on
        // indices, and each entry is moved once.
        std::vector<size_t> order(entries.size());
        for (size_t index = 0; index < order.size(); ++index)
            order[index] = index;
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t left, size_t right) { return before(entries[left], entries[right]); });
        std::vector<Entry> sorted;
        sorted.reserve(entries.size());
        for (const size_t index : order)
            sorted.push_back(std::move(entries[index]));
        entries = std::move(sorted);
    }
    auto kept = entries.begin();
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        if (kept != entries.begin() && sameText((kept - 1)->first, entry->first)) {
            (kept - 1)->second = std::move(entry->second);
        } else {
            if (kept != entry)
                *kept = std::move(*entry);
            ++kept;
        }
    }
    entries.erase(kept, entries.end());
    PbxDictionary dictionary;
    dictionary.m_entries = std::move(entries);
    return dictionary;
}

inline PbxDictionary::iterator PbxDictionary::lowerBound(const QString& key)
{
    return std::lower_bound(m_entries.begin(), m_entries.end(), key,
                            [](const Entry& entry, const QString& wanted) { return PbxTextOrder()(entry.first, wanted); });
}

inline PbxDictionary::iterator PbxDictionary::find(const QString& key)
{
    // An object's few fields are passed faster than halved: most differ in length.
    constexpr size_t fewEntries = 8;
    if (m_entries.size() <= fewEntries) {
        return std::find_if(m_entries.begin(), m_entries.end(),
                            [&](const Entry& entry) { return sameText(entry.first, key); });
    }
    const iterator found = lowerBound(key);
    return found != m_entries.end() && sameText(found->first, key) ? found : m_entries.end();
}

inline PbxDictionary::const_iterator PbxDictionary::find(const QString& key) const
{
    return const_cast<PbxDictionary*>(this)->find(key);
}

inline PbxValue& PbxDictionary::operator[](const QString& key)
{
    iterator found = lowerBound(key);
    if (found == m_entries.end() || !sameText(found->first, key))
        found = m_entries.insert(found, Entry(key, PbxValue()));
    return found->second;
}

inline void PbxDictionary::insert_or_assign(const QString& key, PbxValue value)
{
    // Keys mostly arrive in order: then the new one goes at the end.
    if (m_entries.empty() || PbxTextOrder()(m_entries.back().first, key)) {
        m_entries.emplace_back(key, std::move(value));
        return;
    }
    const iterator found = lowerBound(key);
    if (found != m_entries.end() && sameText(found->first, key))
        found->second = std::move(value);
    else
        m_entries.insert(found, Entry(key, std::move(value)));
}

inline bool PbxDictionary::contains(const QString& key) const
{
    return find(key) != end();
}

inline const PbxValue& PbxDictionary::at(const QString& key) const
{
    return find(key)->second;
}

inline PbxValue& PbxDictionary::at(const QString& key)
{
    return find(key)->second;
}

inline void PbxDictionary::emplace(const QString& key, PbxValue value)
{
    insert_or_assign(key, std::move(value));
}

inline void PbxDictionary::erase(const_iterator position)
{
    m_entries.erase(position);
}

inline void PbxDictionary::erase(const QString& key)
{
    const iterator found = find(key);
    if (found != m_entries.end())
        m_entries.erase(found);
}

inline bool PbxDictionary::operator==(const PbxDictionary& other) const
{
    return m_entries == other.m_entries;
}

} // namespace vosk
