#include "Core/ProjectFiles/ProjectFileTextDecoding.h"

#include "Text/StrictTextCodecs.h"

#include <cstring>

namespace vosk {

namespace {

using duzudevi::StrictTextCodecs::ByteOrder;

const QByteArray utf8ByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");
const QByteArray utf16LittleEndianByteOrderMark = QByteArrayLiteral("\xFF\xFE");
const QByteArray utf16BigEndianByteOrderMark = QByteArrayLiteral("\xFE\xFF");

std::optional<ByteOrder> utf16MarkOrder(const QByteArray& bytes)
{
    if (bytes.startsWith(utf16LittleEndianByteOrderMark))
        return ByteOrder::littleEndian;
    if (bytes.startsWith(utf16BigEndianByteOrderMark))
        return ByteOrder::bigEndian;
    return std::nullopt;
}

bool holdsNulByte(const QByteArray& bytes)
{
    return std::memchr(bytes.constData(), 0, size_t(bytes.size())) != nullptr;
}

std::optional<QString> decodeUtf8DroppingMark(const QByteArray& bytes)
{
    QByteArrayView text(bytes);
    if (bytes.startsWith(utf8ByteOrderMark))
        text = text.sliced(utf8ByteOrderMark.size());
    return duzudevi::StrictTextCodecs::decodeUtf8(text);
}

// An odd byte count fails in either order.
std::optional<QString> decodeUtf16WithoutMark(const QByteArray& bytes)
{
    if (std::optional<QString> text = duzudevi::StrictTextCodecs::decodeUtf16(bytes, ByteOrder::littleEndian))
        return text;
    return duzudevi::StrictTextCodecs::decodeUtf16(bytes, ByteOrder::bigEndian);
}

} // namespace

std::optional<QString> decodeProjectFileText(const QByteArray& bytes)
{
    const std::optional<ByteOrder> markedOrder = utf16MarkOrder(bytes);
    // Binary files are full of NULs, and UTF-8 and UTF-16 both take NULs
    // without complaint; only a UTF-16 mark makes such bytes text.
    if (!markedOrder && holdsNulByte(bytes))
        return std::nullopt;
    if (std::optional<QString> text = decodeUtf8DroppingMark(bytes))
        return text;
    // A marked file is that byte order or no text: another would misread it.
    if (markedOrder)
        return duzudevi::StrictTextCodecs::decodeUtf16(QByteArrayView(bytes).sliced(utf16LittleEndianByteOrderMark.size()),
                                                       *markedOrder);
    return decodeUtf16WithoutMark(bytes);
}

} // namespace vosk
