#include "WebAPI/HTTPParameterText.h"

#include <cmath>

namespace duzudevi::HTTPIntegrations {

namespace {

// Whole numbers below this print as integers; larger ones keep their
// exponent, since a double that big need not be the integer it looks like.
constexpr double largestIntegerText = 1e15;

QString numberText(double number)
{
    if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < largestIntegerText)
        return QString::number(qint64(number));
    return QString::number(number, 'g', QLocale::FloatingPointShortest);
}

} // namespace

QString parameterText(const JSONValue& value)
{
    switch (value.kind()) {
    case JSONValue::Kind::null:
        return {};
    case JSONValue::Kind::boolean:
        return *value.boolValue() ? QStringLiteral("true") : QStringLiteral("false");
    case JSONValue::Kind::integer:
        return QString::number(*value.intValue());
    case JSONValue::Kind::floatingPoint:
        return numberText(*value.doubleValue());
    case JSONValue::Kind::string:
        return *value.stringValue();
    case JSONValue::Kind::array:
    case JSONValue::Kind::object:
        break;
    }
    return value.jsonString();
}

} // namespace duzudevi::HTTPIntegrations
