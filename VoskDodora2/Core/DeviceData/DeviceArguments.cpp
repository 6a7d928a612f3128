/*
 * Reads single members out of a tool call's arguments in two steps: memberOf finds the value, then
 * a type check decides whether it counts. Strings go through trimmedString, so a blank one reads
 * the same as a missing one.
 */
#include "Core/DeviceData/DeviceArguments.h"

#include "Core/DeviceData/DeviceToolError.h"

namespace vosk {

namespace {

// The pointer leads into arguments, so it holds only as long as they live unchanged.
const duzudevi::Json* memberOf(const QString& member, const duzudevi::Json& arguments)
{
    if (!arguments.is_object())
        return nullptr;
    const auto found = arguments.find(member.toStdString());
    return found == arguments.end() ? nullptr : &*found;
}

std::optional<QString> trimmedString(const duzudevi::Json& value)
{
    if (!value.is_string())
        return std::nullopt;
    const QString trimmed = QString::fromStdString(value.get<std::string>()).trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

} // namespace

std::optional<QString> deviceStringArgument(const QString& member, const duzudevi::Json& arguments)
{
    const duzudevi::Json* value = memberOf(member, arguments);
    return value ? trimmedString(*value) : std::nullopt;
}

std::optional<QStringList> deviceStringsArgument(const QString& member, const duzudevi::Json& arguments)
{
    const duzudevi::Json* value = memberOf(member, arguments);
    if (!value || !value->is_array())
        return std::nullopt;
    // An array of " a ", 3 and "" gives just "a"; an empty array gives an empty list, which
    // callers can tell from none.
    QStringList strings;
    for (const duzudevi::Json& element : *value) {
        if (std::optional<QString> string = trimmedString(element))
            strings.append(*string);
    }
    return strings;
}

std::optional<std::vector<double>> deviceNumbersArgument(const QString& member, const duzudevi::Json& arguments)
{
    const duzudevi::Json* value = memberOf(member, arguments);
    if (!value)
        return std::nullopt;
    if (value->is_number())
        return std::vector<double>{value->get<double>()};
    if (!value->is_array())
        return std::nullopt;
    // Numbers written as strings do not count: an array of 1, "2" and 3 gives 1 and 3.
    std::vector<double> numbers;
    for (const duzudevi::Json& element : *value) {
        if (element.is_number())
            numbers.push_back(element.get<double>());
    }
    return numbers;
}

QString requiredDeviceId(const duzudevi::Json& arguments)
{
    std::optional<QString> id = deviceStringArgument(QStringLiteral("id"), arguments);
    // A blank id, or one given as a number, fails here too, since deviceStringArgument gives none
    // for both.
    if (!id)
        throw DeviceToolError(QStringLiteral("id is required."));
    return *id;
}

} // namespace vosk
