#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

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
    // A response's status ("HTTP/1.x NNN ..."); nothing for any other start line.
    std::optional<int> status() const;
};

// Whether the text is one or more of the digits 0 to 9, as the numbers of a
// head are written (no sign, no blanks).
bool isDecimalNumber(QByteArrayView text);

} // namespace vosk
