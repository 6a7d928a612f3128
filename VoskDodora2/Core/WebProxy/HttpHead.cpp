#include "Core/WebProxy/HttpHead.h"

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

} // namespace vosk
