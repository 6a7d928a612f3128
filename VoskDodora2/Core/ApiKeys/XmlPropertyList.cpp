/*
 * Converts between property list bytes and maps of texts, leaving the parsing and the XML to
 * duzudevi::PropertyList. A value that is not text stays in Members without a text, so a caller
 * can tell it from a missing name.
 */
#include "Core/ApiKeys/XmlPropertyList.h"

#include "Foundation/PropertyList.h"

namespace vosk::XmlPropertyList {

std::optional<Members> readDictionary(const QByteArray& bytes)
{
    const std::optional<duzudevi::PropertyList> plist = duzudevi::PropertyList::read(bytes);
    if (!plist || !plist->dictionary())
        return std::nullopt;
    Members members;
    for (const auto& [name, value] : *plist->dictionary())
        members[name] = value.text() ? std::optional(*value.text()) : std::nullopt;
    return members;
}

std::optional<std::map<QString, QString>> textMembers(const Members& members)
{
    std::map<QString, QString> texts;
    for (const auto& [name, value] : members) {
        // One such member rejects the whole map instead of being dropped; an empty map passes and
        // gives an empty result, not none.
        if (!value)
            return std::nullopt;
        texts.emplace(name, *value);
    }
    return texts;
}

QByteArray writeTextDictionary(const std::map<QString, QString>& members)
{
    duzudevi::PropertyList::Dictionary dictionary;
    for (const auto& [name, value] : members)
        dictionary.emplace(name, value);
    return duzudevi::PropertyList(std::move(dictionary)).xml();
}

} // namespace vosk::XmlPropertyList
