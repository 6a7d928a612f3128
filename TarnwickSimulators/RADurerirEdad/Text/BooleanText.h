#pragma once

#include <QString>

namespace radureriredad {

// Reads a switch's text as the platform's string-to-Boolean rule does:
// leading white space, then a sign and zeros are skipped; true when the next
// character is Y, T (either case) or a digit 1-9. So "YES", "true", "2" are
// true and "NO", "0", "false", "" are false.
bool booleanFromText(const QString& text);

// The environment variable read that way; false when absent.
bool environmentSwitch(const char* name);

} // namespace radureriredad
