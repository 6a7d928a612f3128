#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace riduzudidoduravavi {

// A key of the value-coding model: its text and, for positions, its number.
struct CodingKey {
    QString stringValue;
    std::optional<qint64> intValue;

    bool operator==(const CodingKey&) const = default;
};

// The keys from the top-level value down to the one being coded.
using CodingPath = QList<CodingKey>;

CodingPath appending(CodingPath path, CodingKey key);
// The keys' texts joined by ".".
QString joinedStringValues(const CodingPath& path);

// The key of a position in a sequence, made only from a number: its text is
// "Index " and the number; no text makes one.
namespace XPCIndexKey {
CodingKey fromInt(qint64 index);
std::optional<CodingKey> fromString(const QString& text);
} // namespace XPCIndexKey

inline CodingKey namedKey(const QString& name)
{
    return CodingKey{name, std::nullopt};
}

} // namespace riduzudidoduravavi
