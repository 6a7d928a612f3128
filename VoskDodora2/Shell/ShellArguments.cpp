/*
 * Reads typed values out of a tool call's JSON parameters, accepting numbers and booleans also
 * when they arrive as strings. argument looks a key up, and the converters take what it returns; a
 * value of an unsuitable type gives an empty optional, or false for a boolean.
 */
#include "Shell/ShellArguments.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace vosk::ShellSessions {

namespace {

constexpr qint64 defaultTimeout = 120;
constexpr qint64 longestTimeout = 600;

QString trimmedOfSpacesAndTabs(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text[begin] == u' ' || text[begin] == u'\t'))
        ++begin;
    while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(begin, end - begin);
}

std::optional<qint64> decimalInteger(const QString& text)
{
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = trimmedOfSpacesAndTabs(text);
    if (!integer.match(trimmed).hasMatch())
        return std::nullopt;
    // The pattern has settled the form, so ok turns false for a number beyond 64 bits; such text
    // is refused, while a JSON number that large is clamped.
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<qint64> numberValue(const duzudevi::Json& value)
{
    if (value.is_number_integer())
        return value.is_number_unsigned() && value.get<std::uint64_t>() > std::numeric_limits<qint64>::max()
            ? std::numeric_limits<qint64>::max()
            : value.get<std::int64_t>();
    // Fractions are cut toward zero: 2.9 gives 2 and -2.9 gives -2.
    const double number = std::trunc(value.get<double>());
    if (!std::isfinite(number))
        return std::nullopt;
    // As a double the maximum rounds up to 2^63, one past the range, so equality must be caught
    // before the cast.
    if (number >= static_cast<double>(std::numeric_limits<qint64>::max()))
        return std::numeric_limits<qint64>::max();
    if (number <= static_cast<double>(std::numeric_limits<qint64>::min()))
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(number);
}

} // namespace

// Returns a reference, either into parameters, which must outlive it, or to a shared null value
// that stands for a missing key.
const duzudevi::Json& argument(const duzudevi::Json& parameters, const char* key)
{
    static const duzudevi::Json missing;
    if (!parameters.is_object())
        return missing;
    const auto found = parameters.find(key);
    return found == parameters.end() ? missing : *found;
}

bool boolArgument(const duzudevi::Json& value)
{
    if (value.is_boolean())
        return value.get<bool>();
    // " TRUE" counts as true; "1" and "yes" do not.
    if (value.is_string())
        return trimmedOfSpacesAndTabs(QString::fromStdString(value.get<std::string>())).toLower() == QStringLiteral("true");
    return false;
}

std::optional<qint64> intArgument(const duzudevi::Json& value)
{
    if (value.is_number())
        return numberValue(value);
    if (value.is_string())
        return decimalInteger(QString::fromStdString(value.get<std::string>()));
    return std::nullopt;
}

std::optional<QString> trimmedStringArgument(const duzudevi::Json& value)
{
    if (!value.is_string())
        return std::nullopt;
    const QString text = QString::fromStdString(value.get<std::string>()).trimmed();
    // Text of nothing but whitespace counts as absent.
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

std::optional<int> timeoutArgument(const duzudevi::Json& value)
{
    // A missing key arrives as null and takes the default, unlike an unreadable value, which gives
    // no timeout at all.
    if (value.is_null())
        return static_cast<int>(defaultTimeout);
    if (!value.is_number() && !value.is_string())
        return std::nullopt;
    const std::optional<qint64> seconds = intArgument(value);
    if (!seconds)
        return std::nullopt;
    // 0 becomes 1, "45" stays 45 and 900 becomes 600, so the result always fits an int.
    return static_cast<int>(std::clamp<qint64>(*seconds, 1, longestTimeout));
}

} // namespace vosk::ShellSessions
