#include "Core/WebProxy/HopByHopFields.h"

#include <QByteArrayView>

namespace vosk {

namespace {

// The fields that tell where a body ends, which the proxy reads itself: were
// Connection to drop them on the way, the far end would find another end.
bool isFramingFieldName(QByteArrayView name)
{
    return name == "content-length" || name == "transfer-encoding";
}

QList<QByteArray> namesOfThisConnectionOnly(const QList<HttpHeadField>& fields)
{
    QList<QByteArray> names{"connection", "keep-alive", "proxy-connection", "proxy-authorization"};
    for (const HttpHeadField& field : fields) {
        if (field.name.compare("connection", Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray& named : field.value.split(',')) {
            const QByteArray name = withoutBlanksAround(named).toByteArray().toLower();
            if (!isFramingFieldName(name))
                names.append(name);
        }
    }
    return names;
}

} // namespace

QList<HttpHeadField> withoutHopByHopFields(const QList<HttpHeadField>& fields)
{
    const QList<QByteArray> dropped = namesOfThisConnectionOnly(fields);
    QList<HttpHeadField> kept;
    for (const HttpHeadField& field : fields) {
        if (!dropped.contains(field.name.toLower()))
            kept.append(field);
    }
    return kept;
}

QByteArray writtenHead(const QByteArray& startLine, const QList<HttpHeadField>& fields)
{
    QByteArray written = startLine + "\r\n";
    for (const HttpHeadField& field : fields)
        written += field.name + ": " + field.value + "\r\n";
    return written + "\r\n";
}

} // namespace vosk
