#include "Foundation/PropertyList.h"

#include "Foundation/PropertyListStrings.h"

#include <QtEndian>

#include <plist/plist.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

namespace duzudevi {

namespace {

struct NodeFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeFree>;

struct BinaryFree {
    void operator()(char* bytes) const { plist_to_bin_free(bytes); }
};

// Deeper nesting than any property list of the platform's has; the value is
// read and freed by recursion.
constexpr int maximumDepth = 256;

// A date is a double of seconds in the binary form, which the library's
// date calls cut to 32-bit seconds (1933 to 2069). The binary form of the
// one node, a header, the date (a marker and 8 bytes) and the rest, carries
// it exactly.
constexpr QByteArrayView binaryHeader("bplist00");
constexpr char dateMarker = '\x33';

std::optional<double> dateSeconds(plist_t node)
{
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &bytes, &length);
    const std::unique_ptr<char, BinaryFree> held(bytes);
    const qsizetype dateEnd = binaryHeader.size() + 9;
    if (!bytes || qsizetype(length) < dateEnd || bytes[binaryHeader.size()] != dateMarker)
        return std::nullopt;
    const quint64 bits = qFromBigEndian<quint64>(bytes + binaryHeader.size() + 1);
    double seconds = 0;
    std::memcpy(&seconds, &bits, sizeof seconds);
    return seconds;
}

plist_t dateNode(double seconds)
{
    quint64 bits = 0;
    std::memcpy(&bits, &seconds, sizeof bits);
    QByteArray bytes = binaryHeader.toByteArray();
    bytes.append(dateMarker);
    bytes.append(8, '\0');
    qToBigEndian(bits, bytes.data() + binaryHeader.size() + 1);
    const char offsetTable = char(binaryHeader.size());
    bytes.append(offsetTable);
    // The trailer: offsets and references of one byte, one object, the
    // first one at the top, and where the offset table starts.
    QByteArray trailer(32, '\0');
    trailer[6] = 1;
    trailer[7] = 1;
    qToBigEndian(quint64(1), trailer.data() + 8);
    qToBigEndian(quint64(bytes.size() - 1), trailer.data() + 24);
    bytes.append(trailer);
    plist_t node = nullptr;
    plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &node);
    return node;
}

std::optional<PropertyList> fromNode(plist_t node, int depth);

std::optional<PropertyList> arrayFromNode(plist_t node, int depth)
{
    PropertyList::Array items;
    const uint32_t count = plist_array_get_size(node);
    for (uint32_t index = 0; index < count; ++index) {
        std::optional<PropertyList> item = fromNode(plist_array_get_item(node, index), depth + 1);
        if (!item)
            return std::nullopt;
        items.push_back(std::move(*item));
    }
    return PropertyList(std::move(items));
}

std::optional<PropertyList> dictionaryFromNode(plist_t node, int depth)
{
    PropertyList::Dictionary members;
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(node, &iterator);
    bool complete = true;
    while (iterator) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(node, iterator, &key, &value);
        if (!key)
            break;
        std::optional<PropertyList> member = fromNode(value, depth + 1);
        if (member)
            members.insert_or_assign(QString::fromUtf8(key), std::move(*member));
        else
            complete = false;
        free(key);
    }
    free(iterator);
    if (!complete)
        return std::nullopt;
    return PropertyList(std::move(members));
}

std::optional<PropertyList> fromNode(plist_t node, int depth)
{
    if (depth > maximumDepth)
        return std::nullopt;
    switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
        char* text = nullptr;
        plist_get_string_val(node, &text);
        PropertyList value(QString::fromUtf8(text ? text : ""));
        free(text);
        return value;
    }
    case PLIST_BOOLEAN: {
        uint8_t flag = 0;
        plist_get_bool_val(node, &flag);
        return PropertyList(flag != 0);
    }
    case PLIST_UINT: {
        uint64_t number = 0;
        plist_get_uint_val(node, &number);
        return PropertyList(static_cast<qint64>(number));
    }
    case PLIST_UID: {
        uint64_t number = 0;
        plist_get_uid_val(node, &number);
        return PropertyList(static_cast<qint64>(number));
    }
    case PLIST_REAL: {
        double number = 0;
        plist_get_real_val(node, &number);
        return PropertyList(number);
    }
    case PLIST_DATA: {
        char* bytes = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        PropertyList value(QByteArray(bytes, static_cast<qsizetype>(length)));
        free(bytes);
        return value;
    }
    case PLIST_DATE: {
        const std::optional<double> seconds = dateSeconds(node);
        if (!seconds || !PropertyList::Date{*seconds}.isWritable())
            return std::nullopt;
        return PropertyList(PropertyList::Date{*seconds});
    }
    case PLIST_ARRAY:
        return arrayFromNode(node, depth);
    case PLIST_DICT:
        return dictionaryFromNode(node, depth);
    default:
        return std::nullopt;
    }
}

plist_t toNode(const PropertyList& value)
{
    if (const QString* text = value.text())
        return plist_new_string(text->toUtf8().constData());
    if (const bool* flag = value.flag())
        return plist_new_bool(*flag ? 1 : 0);
    if (const qint64* number = value.integer())
        return plist_new_uint(static_cast<uint64_t>(*number));
    if (const double* number = value.real())
        return plist_new_real(*number);
    if (const QByteArray* bytes = value.data())
        return plist_new_data(bytes->constData(), static_cast<uint64_t>(bytes->size()));
    if (const PropertyList::Date* date = value.date())
        return dateNode(date->seconds);
    if (const PropertyList::Array* items = value.array()) {
        plist_t node = plist_new_array();
        for (const PropertyList& item : *items)
            plist_array_append_item(node, toNode(item));
        return node;
    }
    plist_t node = plist_new_dict();
    for (const auto& [key, member] : *value.dictionary())
        plist_dict_set_item(node, key.toUtf8().constData(), toNode(member));
    return node;
}

} // namespace

std::optional<PropertyList> PropertyList::read(const QByteArray& bytes)
{
    if (bytes.isEmpty() || bytes.size() > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    if (!PropertyListStrings::areFreeOfNul(bytes))
        return std::nullopt;
    plist_t parsed = nullptr;
    plist_from_memory(bytes.constData(), static_cast<uint32_t>(bytes.size()), &parsed);
    if (!parsed)
        return std::nullopt;
    const Node root(parsed);
    return fromNode(root.get(), 1);
}

bool PropertyList::Date::isWritable() const
{
    // 0001-01-01 and 10000-01-01 UTC.
    constexpr double firstSecond = -63113904000.0;
    constexpr double pastLastSecond = 252423993600.0;
    return seconds >= firstSecond && seconds < pastLastSecond;
}

bool PropertyList::isWritable() const
{
    if (const Date* when = date())
        return when->isWritable();
    if (const Array* items = array())
        return std::all_of(items->begin(), items->end(), [](const PropertyList& item) { return item.isWritable(); });
    if (const Dictionary* members = dictionary())
        return std::all_of(members->begin(), members->end(), [](const auto& member) { return member.second.isWritable(); });
    return true;
}

QByteArray PropertyList::xml() const
{
    if (!isWritable())
        return {};
    const Node root(toNode(*this));
    char* text = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &text, &length);
    QByteArray written(text, static_cast<qsizetype>(length));
    plist_to_xml_free(text);
    return written;
}

QByteArray PropertyList::binary() const
{
    if (!isWritable())
        return {};
    const Node root(toNode(*this));
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root.get(), &bytes, &length);
    QByteArray written(bytes, static_cast<qsizetype>(length));
    plist_to_bin_free(bytes);
    return written;
}

const PropertyList* PropertyList::member(const QString& key) const
{
    const Dictionary* members = dictionary();
    if (!members)
        return nullptr;
    const auto found = members->find(key);
    return found == members->end() ? nullptr : &found->second;
}

std::optional<QString> PropertyList::textMember(const QString& key) const
{
    const PropertyList* value = member(key);
    if (!value || !value->text())
        return std::nullopt;
    return *value->text();
}

} // namespace duzudevi
