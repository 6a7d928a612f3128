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
    // A response's status ("HTTP/1.1 NNN ..." or HTTP/1.0); nothing for any
    // other start line or version.
    std::optional<int> status() const;

    // The length every Content-Length value gives (repeated, or listed
    // with commas): nothing when they disagree or one is no number, an
    // empty length when there is none.
    std::optional<std::optional<qint64>> contentLength() const;
    // The transfer codings in the order they were applied, in lower case,
    // without empty items: nothing when one is no token (a control byte in
    // it, or parameters), which readers would tell apart differently.
    std::optional<QList<QByteArray>> transferCodings() const;
};

// Whether the text is one or more of the digits 0 to 9, as the numbers of a
// head are written (no sign, no blanks).
bool isDecimalNumber(QByteArrayView text);

// Whether the text is a token, as field names, methods and codings are written.
bool isToken(QByteArrayView text);
bool isTokenCharacter(char character);

// A space or a tab: the only blanks a head may have around its values and
// list items. Other control bytes are no blanks, for the readers to refuse.
bool isBlank(char character);
QByteArrayView withoutBlanksAround(QByteArrayView text);

// A field line ("Name: value", no line end): nothing when its name is no
// token or has blanks before its colon (a folded line among them).
std::optional<HttpHeadField> fieldOfLine(QByteArrayView line);

} // namespace vosk
