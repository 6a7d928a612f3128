#include "Core/ApiKeys/XmlPropertyList.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace vosk::XmlPropertyList {

namespace {

// Reads the members of the "dict" element the reader stands on, up to its end.
std::optional<Members> readMembers(QXmlStreamReader& reader)
{
    Members members;
    while (reader.readNextStartElement()) {
        if (reader.name() != u"key")
            return std::nullopt;
        const QString name = reader.readElementText();
        if (reader.hasError() || !reader.readNextStartElement())
            return std::nullopt;
        if (reader.name() == u"string") {
            members[name] = reader.readElementText();
        } else {
            members[name] = std::nullopt;
            reader.skipCurrentElement();
        }
    }
    if (reader.hasError())
        return std::nullopt;
    return members;
}

} // namespace

std::optional<Members> readDictionary(const QByteArray& bytes)
{
    QXmlStreamReader reader(bytes);
    if (!reader.readNextStartElement() || reader.name() != u"plist")
        return std::nullopt;
    if (!reader.readNextStartElement() || reader.name() != u"dict")
        return std::nullopt;
    std::optional<Members> members = readMembers(reader);
    // Only the end of "plist" and trailing blanks or comments may follow.
    while (members && !reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() || (reader.isCharacters() && !reader.isWhitespace()))
            return std::nullopt;
    }
    if (reader.hasError())
        return std::nullopt;
    return members;
}

std::optional<std::map<QString, QString>> textMembers(const Members& members)
{
    std::map<QString, QString> texts;
    for (const auto& [name, value] : members) {
        if (!value)
            return std::nullopt;
        texts.emplace(name, *value);
    }
    return texts;
}

QByteArray writeTextDictionary(const std::map<QString, QString>& members)
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(-1);
    writer.writeStartDocument();
    writer.writeDTD(QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                   "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"));
    writer.writeStartElement(QStringLiteral("plist"));
    writer.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    writer.writeStartElement(QStringLiteral("dict"));
    for (const auto& [name, value] : members) {
        writer.writeTextElement(QStringLiteral("key"), name);
        writer.writeTextElement(QStringLiteral("string"), value);
    }
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    return bytes;
}

} // namespace vosk::XmlPropertyList
