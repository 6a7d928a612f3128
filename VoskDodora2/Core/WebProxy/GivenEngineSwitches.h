#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The web engine's switches the person gave the app: the variable
// QTWEBENGINE_CHROMIUM_FLAGS, or else the program's arguments after
// "--webEngineArgs" (the engine reads no argument while the variable is set),
// read as the engine reads them, less every switch that would send a page
// past the app's proxy. The engine ranks a direct connection, an automatic
// or scripted proxy and a list of hosts to bypass above the app's fixed
// proxy, and "--" ends its switches, so that the app's own after it would be
// no switches at all. Pure functions.
namespace vosk::GivenEngineSwitches {

inline constexpr char variable[] = "QTWEBENGINE_CHROMIUM_FLAGS";
inline constexpr char argumentsMarker[] = "--webEngineArgs";

struct Filtered {
    QStringList kept;
    // What was dropped, by switch name without its value (a proxy's address
    // may hold a password); "--" for the end of the switches and all after it.
    QStringList droppedNames;

    bool operator==(const Filtered&) const = default;
};

// The variable's text split into arguments as the engine splits it: spaces
// part them, double quotes group spaces into one and are dropped.
QStringList split(const QString& text);

// The person's switches: the variable's when it is set, else the arguments
// that follow the first marker.
QStringList given(const std::optional<QString>& variableText, const QStringList& programArguments);

// The switches without those that choose how pages connect.
Filtered withoutConnectionSwitches(const QStringList& switches);

// The switches with each list of the engine's features to turn on or off
// given once: the engine reads only the last of a switch given twice, so
// the app's list after the person's would drop theirs. The list stands
// where its first was, with the features of all in their order.
QStringList withFeatureListsJoined(const QStringList& switches);

} // namespace vosk::GivenEngineSwitches
