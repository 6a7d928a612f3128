#include "RADurerirEdad/Text/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace radureriredad {

namespace {

QString shortest(double value, std::chars_format format)
{
    char digits[64];
    const auto written = std::to_chars(digits, digits + sizeof digits, value, format);
    return QString::fromLatin1(digits, written.ptr - digits);
}

// "1e-05" rather than to_chars' "1e-5": two exponent digits at least.
QString withTwoDigitExponent(QString text)
{
    const qsizetype e = text.indexOf(u'e');
    if (e < 0)
        return text;
    const qsizetype digitsStart = e + 2;
    if (text.size() - digitsStart == 1)
        text.insert(digitsStart, u'0');
    return text;
}

} // namespace

QString doubleText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    const double magnitude = std::fabs(value);
    if (magnitude != 0 && (magnitude < 1e-4 || magnitude >= 1e16))
        return withTwoDigitExponent(shortest(value, std::chars_format::scientific));
    QString text = shortest(value, std::chars_format::fixed);
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

} // namespace radureriredad
