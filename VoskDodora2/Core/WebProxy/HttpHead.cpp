#include "Core/WebProxy/HttpHead.h"

#include <algorithm>

namespace vosk {

QList<QByteArray> HttpHead::values(QByteArrayView name) const
{
    QList<QByteArray> found;
    for (const HttpHeadField& field : fields) {
        if (name.compare(field.name, Qt::CaseInsensitive) == 0)
            found.append(field.value);
    }
    return found;
}

bool HttpHead::has(QByteArrayView name) const
{
    return !values(name).isEmpty();
}

std::optional<int> HttpHead::status() const
{
    const QList<QByteArray> parts = startLine.split(' ');
    if (parts.size() < 2 || !parts[0].startsWith("HTTP/1.") || parts[1].size() != 3 || !isDecimalNumber(parts[1]))
        return std::nullopt;
    return parts[1].toInt();
}

bool isDecimalNumber(QByteArrayView text)
{
    return !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [](char character) { return character >= '0' && character <= '9'; });
}

} // namespace vosk
