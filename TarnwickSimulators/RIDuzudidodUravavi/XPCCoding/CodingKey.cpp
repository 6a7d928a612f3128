/*
 * Builds the key paths that coding errors report; appending works on its own copy, so a parent's
 * path stays as it was.
 */
#include "RIDuzudidodUravavi/XPCCoding/CodingKey.h"

#include <QStringList>

namespace riduzudidoduravavi {

CodingPath appending(CodingPath path, CodingKey key)
{
    path.append(std::move(key));
    return path;
}

QString joinedStringValues(const CodingPath& path)
{
    // Keys "items" and "Index 2" give "items.Index 2"; an empty path gives empty text.
    QStringList texts;
    for (const CodingKey& key : path)
        texts.append(key.stringValue);
    return texts.join(QLatin1Char('.'));
}

namespace XPCIndexKey {

CodingKey fromInt(qint64 index)
{
    return CodingKey{QStringLiteral("Index ") + QString::number(index), index};
}

std::optional<CodingKey> fromString(const QString&)
{
    return std::nullopt;
}

} // namespace XPCIndexKey
} // namespace riduzudidoduravavi
