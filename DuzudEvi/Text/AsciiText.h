#pragma once

#include <QString>
#include <QStringView>

#include <string>

namespace duzudevi {

// Most texts a program handles in bulk (keys, names, descriptions of tools)
// are ASCII alone; these take that road without the general conversions.

// Whether every code unit is below 0x80. Tested a block at a time, without
// a branch inside one, which the compiler vectorizes.
bool isAscii(QStringView text);

// The text as UTF-8, written straight into the string for ASCII text rather
// than through the byte array Qt's conversion makes.
std::string utf8String(const QString& text);

} // namespace duzudevi
