#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

namespace duzudevi {

// Conversions between bytes and text that refuse anything they cannot carry
// exactly, so that a file decoded with one of them can be written back byte
// for byte: malformed or overlong UTF-8, encoded surrogates, an odd byte at the
// end of UTF-16, unpaired surrogates and the five bytes that Windows-1252
// leaves undefined (81 8D 8F 90 9D) all fail. A byte-order mark inside the
// bytes is kept as the character U+FEFF; removing a leading mark is the
// caller's decision.
namespace StrictTextCodecs {

enum class ByteOrder { littleEndian, bigEndian };

std::optional<QString> decodeUtf8(QByteArrayView bytes);
std::optional<QString> decodeUtf16(QByteArrayView bytes, ByteOrder order);
std::optional<QString> decodeWindows1252(QByteArrayView bytes);
// Every byte is a character of ISO-8859-1, so this never fails.
QString decodeLatin1(QByteArrayView bytes);

// Text with an unpaired surrogate, or a character the encoding lacks, fails.
std::optional<QByteArray> encodeUtf8(QStringView text);
std::optional<QByteArray> encodeUtf16(QStringView text, ByteOrder order);
std::optional<QByteArray> encodeWindows1252(QStringView text);
std::optional<QByteArray> encodeLatin1(QStringView text);

} // namespace StrictTextCodecs
} // namespace duzudevi
