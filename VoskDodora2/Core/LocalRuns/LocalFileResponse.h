#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace vosk::LocalFileResponse {

using Header = std::pair<QString, QString>;

// An inclusive range of bytes of a file.
struct ByteRange {
    qint64 start = 0;
    qint64 end = 0;

    qint64 length() const { return end - start + 1; }
    bool operator==(const ByteRange&) const = default;
};

// The head of an answer: status line, "Connection: close", then the headers
// sorted by name, ending with an empty line.
QByteArray head(int code, const QString& reason, std::vector<Header> headers);
// A whole plain-text error answer, head and body.
QByteArray error(int code, const QString& text);
// The one range a "Range:" header line asks of a file of the size; none
// when the line asks for several, for none the file has, or cannot be read.
std::optional<ByteRange> parseRange(const QString& rangeLine, qint64 size);
// The type a file is served as, by its name's extension.
QString contentType(const QString& fileName);

} // namespace vosk::LocalFileResponse
