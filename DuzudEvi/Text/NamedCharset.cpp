#include "Text/NamedCharset.h"

#include <unicode/ucnv.h>

#include <memory>

namespace duzudevi {

namespace {

struct CharsetConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};

using CharsetConverter = std::unique_ptr<UConverter, CharsetConverterCloser>;

// A converter that stops at the first byte sequence it cannot map, instead
// of putting a replacement character in its place.
CharsetConverter strictConverter(const QString& name)
{
    UErrorCode status = U_ZERO_ERROR;
    CharsetConverter converter(ucnv_open(name.toLatin1().constData(), &status));
    if (U_FAILURE(status))
        return nullptr;
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    return U_FAILURE(status) ? nullptr : std::move(converter);
}

} // namespace

std::optional<QString> NamedCharset::decode(QByteArrayView bytes, const QString& name)
{
    // ICU reads an empty name as the system's own character set.
    if (name.trimmed().isEmpty())
        return std::nullopt;
    const CharsetConverter converter = strictConverter(name.trimmed());
    if (!converter)
        return std::nullopt;
    // No character set here gives more than two UTF-16 units per byte.
    QString text(bytes.size() * 2 + 1, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_toUChars(converter.get(), reinterpret_cast<UChar*>(text.data()), int32_t(text.size()),
                                         bytes.data(), int32_t(bytes.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    text.truncate(length);
    return text;
}

} // namespace duzudevi
