#pragma once

#include <QString>

namespace vosk {

// Seconds rounded to two decimals, half away from zero.
double roundedToHundredths(double seconds);

// A number in the shortest decimal form that reads back as the same value,
// with at least one digit after the point: 3 is "3.0", 12.5 is "12.5".
QString decimalText(double number);

// decimalText of the seconds rounded to two decimals.
QString secondsText(double seconds);

} // namespace vosk
