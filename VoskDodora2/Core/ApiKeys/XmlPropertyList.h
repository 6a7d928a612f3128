#pragma once

#include <QByteArray>
#include <QString>
#include <map>
#include <optional>

// Property lists as far as the app's key files and an iOS app's "Info.plist"
// need them: reading a dictionary at the root (XML or binary), and writing a
// dictionary of texts as XML.
namespace vosk::XmlPropertyList {

// A root dictionary's members: each value's text, or none for a value of
// another kind (a number, an array, a nested dictionary…).
using Members = std::map<QString, std::optional<QString>>;

// None unless the bytes are a property list whose root is a dictionary.
std::optional<Members> readDictionary(const QByteArray& bytes);

// The members as their text values, or none when one is not text.
std::optional<std::map<QString, QString>> textMembers(const Members& members);

// An XML property list of the texts, members in name order.
QByteArray writeTextDictionary(const std::map<QString, QString>& members);

} // namespace vosk::XmlPropertyList
