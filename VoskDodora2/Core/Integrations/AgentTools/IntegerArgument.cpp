#include "Core/Integrations/AgentTools/IntegerArgument.h"

#include "Core/Shell/ShellToolArguments.h"

#include <QString>

#include <cmath>
#include <limits>

namespace vosk::IntegrationTools {

namespace {

std::optional<qint64> fromNumber(const duzudevi::Json& value)
{
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(number);
    }
    if (value.is_number_integer())
        return value.get<qint64>();
    const double number = std::trunc(value.get<double>());
    // 2^63 is the first double beyond the range; -2^63 is its lowest member.
    constexpr double beyond = 9223372036854775808.0;
    if (!std::isfinite(number) || number >= beyond || number < -beyond)
        return std::nullopt;
    return qint64(number);
}

QStringView trimmedOfBlanks(QStringView text)
{
    const auto isBlank = [](QChar character) { return character == u' ' || character == u'\t'; };
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// A decimal integer with an optional sign and nothing else.
std::optional<qint64> fromText(QStringView text)
{
    const QStringView digits = !text.isEmpty() && (text.front() == u'+' || text.front() == u'-') ? text.sliced(1) : text;
    if (digits.isEmpty())
        return std::nullopt;
    for (const QChar character : digits) {
        if (character < u'0' || character > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 number = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

} // namespace

std::optional<qint64> integerArgument(const duzudevi::Json* value)
{
    if (!value)
        return std::nullopt;
    if (value->is_number())
        return fromNumber(*value);
    if (!value->is_string())
        return std::nullopt;
    const QString text = QString::fromStdString(value->get<std::string>());
    return fromText(trimmedOfBlanks(text));
}

std::optional<qint64> integerArgument(const duzudevi::Json& parameters, const char* key)
{
    return integerArgument(ShellSessions::argument(parameters, key));
}

} // namespace vosk::IntegrationTools
