#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace duzudevi {

// A property list value (Info.plist, entitlements, key files), read from the
// XML or the binary form.
struct PropertyList {
    enum class Kind { boolean, integer, real, text, data, date, array, dictionary };

    Kind kind = Kind::dictionary;
    bool boolean = false;
    qint64 integer = 0;
    double real = 0;
    QString text;
    QByteArray data;
    // Seconds since 2001-01-01 UTC, as the format keeps them.
    double date = 0;
    std::vector<PropertyList> array;
    std::map<QString, PropertyList> dictionary;

    // None unless the bytes are a property list in either form.
    static std::optional<PropertyList> read(const QByteArray& bytes);

    // A member of a dictionary; none for another kind or a missing key.
    const PropertyList* member(const QString& key) const;
    // A member's text, none when it is missing or no text.
    std::optional<QString> textMember(const QString& key) const;

    bool operator==(const PropertyList&) const = default;
};

} // namespace duzudevi
