#include "Foundation/PropertyList.h"

#include <plist/plist.h>

#include <cmath>
#include <limits>
#include <memory>

namespace duzudevi {

namespace {

struct NodeFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeFree>;

std::optional<PropertyList> fromNode(plist_t node);

std::optional<PropertyList> arrayFromNode(plist_t node)
{
    PropertyList::Array items;
    const uint32_t count = plist_array_get_size(node);
    for (uint32_t index = 0; index < count; ++index) {
        std::optional<PropertyList> item = fromNode(plist_array_get_item(node, index));
        if (!item)
            return std::nullopt;
        items.push_back(std::move(*item));
    }
    return PropertyList(std::move(items));
}

std::optional<PropertyList> dictionaryFromNode(plist_t node)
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
        std::optional<PropertyList> member = fromNode(value);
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

std::optional<PropertyList> fromNode(plist_t node)
{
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
        int32_t seconds = 0;
        int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        return PropertyList(PropertyList::Date{seconds + microseconds / 1e6});
    }
    case PLIST_ARRAY:
        return arrayFromNode(node);
    case PLIST_DICT:
        return dictionaryFromNode(node);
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
    if (const PropertyList::Date* date = value.date()) {
        const double whole = std::floor(date->seconds);
        return plist_new_date(static_cast<int32_t>(whole), static_cast<int32_t>(std::lround((date->seconds - whole) * 1e6)));
    }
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
    plist_t parsed = nullptr;
    plist_from_memory(bytes.constData(), static_cast<uint32_t>(bytes.size()), &parsed);
    if (!parsed)
        return std::nullopt;
    const Node root(parsed);
    return fromNode(root.get());
}

QByteArray PropertyList::xml() const
{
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
