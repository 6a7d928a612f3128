/*
 * Works out which platform plug-ins will be asked for and whether one could reach a display,
 * purely from the arguments and environment passed in. The names from requestedPlatforms are meant
 * as the input of isAvailable.
 */
#include "AppShell/GraphicalSession.h"

#include <algorithm>
#include <optional>

namespace vosk::GraphicalSession {

namespace {

// Entries are separated by semicolons and cut at the first colon: "wayland;xcb:option" gives
// "wayland" and "xcb".
QStringList platformNames(const QString& list)
{
    QStringList names;
    for (const QString& entry : list.split(u';', Qt::SkipEmptyParts))
        names.append(entry.section(u':', 0, 0));
    return names;
}

std::optional<QString> platformArgument(const QStringList& arguments)
{
    // Starts after the program's name and stops one short of the end, so a trailing "-platform"
    // without a value is ignored.
    for (qsizetype index = 1; index + 1 < arguments.size(); ++index) {
        if (arguments[index] == QLatin1StringView("-platform") || arguments[index] == QLatin1StringView("--platform"))
            return arguments[index + 1];
    }
    return std::nullopt;
}

bool findsDisplay(const QString& platform, const QProcessEnvironment& environment)
{
    if (platform == QLatin1StringView("xcb"))
        return !environment.value(QStringLiteral("DISPLAY")).isEmpty();
    // The prefix test also covers variants such as "wayland-egl".
    if (platform.startsWith(QLatin1StringView("wayland")))
        return !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    return true;
}

} // namespace

QStringList requestedPlatforms(const QStringList& arguments, const QProcessEnvironment& environment)
{
    if (const std::optional<QString> argument = platformArgument(arguments))
        return platformNames(*argument);
    const QString variable = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    if (!variable.isEmpty())
        return platformNames(variable);
    if (environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1StringView("wayland"))
        return {QStringLiteral("wayland"), QStringLiteral("xcb")};
    return {QStringLiteral("xcb")};
}

bool isAvailable(const QStringList& platforms, const QProcessEnvironment& environment)
{
    // One usable platform is enough; an empty list gives false.
    return std::any_of(platforms.cbegin(), platforms.cend(),
                       [&environment](const QString& platform) { return findsDisplay(platform, environment); });
}

} // namespace vosk::GraphicalSession
