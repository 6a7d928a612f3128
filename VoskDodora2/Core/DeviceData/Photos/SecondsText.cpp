/*
 * Rounds seconds to hundredths and writes them without an exponent, adding ".0" when no point
 * appears, so 2.999 becomes 3 and then "3.0".
 */
#include "Core/DeviceData/Photos/SecondsText.h"

#include <QLocale>

#include <cmath>

namespace vosk {

double roundedToHundredths(double seconds)
{
    return std::round(seconds * 100) / 100;
}

QString decimalText(double number)
{
    QString text = QString::number(number, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString secondsText(double seconds)
{
    return decimalText(roundedToHundredths(seconds));
}

} // namespace vosk
