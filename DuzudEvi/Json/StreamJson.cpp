/*
 * Looks up members in Json trees, and pulls single string arguments out of JSON text that may
 * still be incomplete. The readers share one lookup that gives null for a parent that is not an
 * object, and each then tests the kind it wants. Their pointers and views refer into the parent
 * tree, so they hold only while that member stays in place and unchanged.
 */
#include "Json/StreamJson.h"

#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"

namespace duzudevi::StreamJson {

namespace {

const Json* member(const Json& parent, std::string_view key)
{
    if (!parent.is_object())
        return nullptr;
    const auto found = parent.find(key);
    return found == parent.end() ? nullptr : &*found;
}

} // namespace

const Json* object(const Json& parent, std::string_view key)
{
    const Json* value = member(parent, key);
    return value && value->is_object() ? value : nullptr;
}

const std::string* string(const Json& parent, std::string_view key)
{
    const Json* value = member(parent, key);
    return value && value->is_string() ? &value->get_ref<const std::string&>() : nullptr;
}

std::string_view stringOrEmpty(const Json& parent, std::string_view key)
{
    const std::string* value = string(parent, key);
    return value ? std::string_view(*value) : std::string_view();
}

std::string& stringMember(Json& target, std::string_view key)
{
    // Looked up by the view: a key made for every lookup cost more than the lookup.
    const auto member = target.find(key);
    // Only a missing key pays for a new std::string. Indexing turns a null target into an object,
    // but throws for other kinds that are not objects.
    Json& value = member != target.end() ? *member : target[std::string(key)];
    if (!value.is_string())
        value = std::string();
    return value.get_ref<std::string&>();
}

std::optional<QString> partialStringValue(std::string_view key, std::string_view argumentText)
{
    const std::string quotedKey = '"' + std::string(key) + '"';
    const size_t keyStart = argumentText.find(quotedKey);
    if (keyStart == std::string_view::npos)
        return std::nullopt;
    // The value must open with a quote after the colon and blanks; a number, an object or text
    // that ends here gives none.
    size_t position = argumentText.find_first_not_of(" :\n\t", keyStart + quotedKey.size());
    if (position == std::string_view::npos || argumentText[position] != '"')
        return std::nullopt;

    const size_t valueStart = position + 1;
    for (position = valueStart; position < argumentText.size(); ++position) {
        if (argumentText[position] == '\\') {
            // Steps over the escaped character too, so in "a\"b" the inner quote does not end the
            // value; the last one does.
            ++position;
            continue;
        }
        if (argumentText[position] != '"')
            continue;
        const std::string_view escaped = argumentText.substr(valueStart, position - valueStart);
        // The raw piece is wrapped in quotes again to make a whole JSON text, which lets the
        // parser resolve its escapes.
        const std::string quoted = '"' + std::string(escaped) + '"';
        try {
            const Json value = JsonText::parse(QByteArrayView(quoted.data(), qsizetype(quoted.size())));
            if (value.is_string())
                return toQString(value.get_ref<const std::string&>());
        } catch (const JsonDecodeError&) {
        }
        // Reached when the parser refuses the piece: the characters are then returned with their
        // escapes as written.
        return toQString(escaped);
    }
    // The text ran out before a closing quote, so there is no value yet.
    return std::nullopt;
}

QString toQString(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

} // namespace duzudevi::StreamJson
