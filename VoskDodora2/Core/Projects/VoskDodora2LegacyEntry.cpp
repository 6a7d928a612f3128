/*
 * Reads the earlier app's JSON files leniently: a file or element that cannot be used gives an
 * empty result instead of an error. readHistory parses the whole file once and hands each element
 * to LegacyEntry::fromElement, which takes its date from legacyDate. textMember serves an entry's
 * fields as well as objects read with readLegacyObject.
 */
#include "Core/Projects/VoskDodora2LegacyEntry.h"

#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"

#include <QFile>

namespace vosk::VoskDodora2Migration {

namespace {

// A file that cannot be opened and one that does not parse look the same to the caller.
std::optional<duzudevi::Json> parsed(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    try {
        return duzudevi::JsonText::parse(file.readAll());
    } catch (const duzudevi::JsonDecodeError&) {
        return std::nullopt;
    }
}

} // namespace

std::optional<LegacyEntry> LegacyEntry::fromElement(const duzudevi::Json& element)
{
    std::optional<duzudevi::Json> object;
    if (element.is_object())
        object = element;
    else if (element.is_string())
        object = duzudevi::JsonText::parseObject(QByteArray::fromStdString(element.get<std::string>()));
    if (!object)
        return std::nullopt;
    const auto type = object->find("type");
    const auto timestamp = object->find("timestamp");
    if (type == object->end() || !type->is_string() || timestamp == object->end())
        return std::nullopt;
    const std::optional<duzudevi::Date> date = legacyDate(*timestamp);
    if (!date)
        return std::nullopt;
    // `type` points into the object. A braced list is evaluated from left to right, so the text is
    // copied out before the object is moved into the fields.
    return LegacyEntry{QString::fromStdString(type->get<std::string>()), *date, std::move(*object)};
}

std::optional<QString> LegacyEntry::text(const char* key) const
{
    return textMember(fields, key);
}

std::optional<QString> textMember(const duzudevi::Json& object, const char* key)
{
    const auto value = object.find(key);
    if (value == object.end() || !value->is_string())
        return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}

std::optional<duzudevi::Date> legacyDate(const duzudevi::Json& value)
{
    // A number written as a text, such as "12.5", is refused too.
    if (!value.is_number())
        return std::nullopt;
    return duzudevi::Date::fromSecondsSinceReference(value.get<double>());
}

std::vector<LegacyEntry> readHistory(const QString& path)
{
    const std::optional<duzudevi::Json> history = parsed(path);
    std::vector<LegacyEntry> entries;
    if (!history || !history->is_array())
        return entries;
    for (const duzudevi::Json& element : *history)
        if (std::optional<LegacyEntry> entry = LegacyEntry::fromElement(element))
            entries.push_back(std::move(*entry));
    return entries;
}

duzudevi::Json readLegacyObject(const QString& path)
{
    std::optional<duzudevi::Json> object = parsed(path);
    // The empty object lets callers look up members at once, without asking whether the file was
    // there.
    return object && object->is_object() ? std::move(*object) : duzudevi::Json::object();
}

} // namespace vosk::VoskDodora2Migration
