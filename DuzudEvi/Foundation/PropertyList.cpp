#include "Foundation/PropertyList.h"

#include <plist/plist.h>

#include <cstdlib>
#include <limits>
#include <memory>

namespace duzudevi {

namespace {

// The depth past which a document is refused, as the JSON reader refuses one.
constexpr int maximumDepth = 256;

QString takeText(char* value)
{
    const QString text = QString::fromUtf8(value ? value : "");
    std::free(value);
    return text;
}

std::optional<PropertyList> convert(plist_t node, int depth);

bool convertContainer(plist_t node, PropertyList& value, int depth)
{
    if (value.kind == PropertyList::Kind::array) {
        const uint32_t size = plist_array_get_size(node);
        for (uint32_t index = 0; index < size; ++index) {
            std::optional<PropertyList> item = convert(plist_array_get_item(node, index), depth + 1);
            if (!item)
                return false;
            value.array.push_back(std::move(*item));
        }
        return true;
    }
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(node, &iterator);
    while (true) {
        char* key = nullptr;
        plist_t member = nullptr;
        plist_dict_next_item(node, iterator, &key, &member);
        if (!member) {
            std::free(key);
            break;
        }
        const QString name = takeText(key);
        std::optional<PropertyList> converted = convert(member, depth + 1);
        if (!converted) {
            std::free(iterator);
            return false;
        }
        value.dictionary[name] = std::move(*converted);
    }
    std::free(iterator);
    return true;
}

std::optional<PropertyList> convert(plist_t node, int depth)
{
    if (!node || depth > maximumDepth)
        return std::nullopt;
    PropertyList value;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t flag = 0;
        plist_get_bool_val(node, &flag);
        value.kind = PropertyList::Kind::boolean;
        value.boolean = flag != 0;
        return value;
    }
    case PLIST_UINT: {
        uint64_t number = 0;
        plist_get_uint_val(node, &number);
        value.kind = PropertyList::Kind::integer;
        value.integer = static_cast<qint64>(number);
        return value;
    }
    case PLIST_REAL:
        value.kind = PropertyList::Kind::real;
        plist_get_real_val(node, &value.real);
        return value;
    case PLIST_STRING: {
        char* text = nullptr;
        plist_get_string_val(node, &text);
        value.kind = PropertyList::Kind::text;
        value.text = takeText(text);
        return value;
    }
    case PLIST_DATA: {
        char* bytes = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        value.kind = PropertyList::Kind::data;
        value.data = QByteArray(bytes, static_cast<qsizetype>(length));
        std::free(bytes);
        return value;
    }
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        value.kind = PropertyList::Kind::date;
        value.date = seconds + microseconds / 1e6;
        return value;
    }
    case PLIST_ARRAY:
        value.kind = PropertyList::Kind::array;
        return convertContainer(node, value, depth) ? std::optional(std::move(value)) : std::nullopt;
    case PLIST_DICT:
        value.kind = PropertyList::Kind::dictionary;
        return convertContainer(node, value, depth) ? std::optional(std::move(value)) : std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<PropertyList> PropertyList::read(const QByteArray& bytes)
{
    if (bytes.isEmpty() || bytes.size() > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
    const std::unique_ptr<void, void (*)(plist_t)> owned(root, plist_free);
    return convert(root, 0);
}

const PropertyList* PropertyList::member(const QString& key) const
{
    if (kind != Kind::dictionary)
        return nullptr;
    const auto found = dictionary.find(key);
    return found == dictionary.end() ? nullptr : &found->second;
}

std::optional<QString> PropertyList::textMember(const QString& key) const
{
    const PropertyList* value = member(key);
    if (!value || value->kind != Kind::text)
        return std::nullopt;
    return value->text;
}

} // namespace duzudevi
