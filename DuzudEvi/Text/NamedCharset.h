#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace duzudevi {

// Text in a character set named as the web names it ("utf-8", "iso-8859-2",
// "Shift_JIS", "windows-1251"): the IANA names and the aliases ICU knows.
namespace NamedCharset {

// None when the name is unknown or the bytes are not valid text in it.
std::optional<QString> decode(QByteArrayView bytes, const QString& name);

} // namespace NamedCharset
} // namespace duzudevi
