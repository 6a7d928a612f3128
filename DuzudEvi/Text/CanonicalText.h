#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace duzudevi::CanonicalText {

// The text in canonical composition (NFC): canonically equivalent texts give
// the same result.
QString composed(QStringView text);

bool equivalent(QStringView left, QStringView right);

// A key whose byte order is the order of the text's Unicode scalar values after
// canonical composition; UTF-16 order differs for characters past U+FFFF.
QByteArray orderKey(QStringView text);

} // namespace duzudevi::CanonicalText
