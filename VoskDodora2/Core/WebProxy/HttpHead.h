#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace vosk {

struct HttpHeadField {
    QByteArray name; // as sent
    QByteArray value; // without the blanks around it
};

// The head of an HTTP/1 message as it came: its first line (request or
// status line) and its fields in order.
struct HttpHead {
    QByteArray startLine;
    QList<HttpHeadField> fields;

    // The values of every field of that name (in any case), in order.
    QList<QByteArray> values(QByteArrayView name) const;
    bool has(QByteArrayView name) const;
};

} // namespace vosk
