#pragma once

#include "Core/LocalRuns/IOSBuildPlan.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

// The app a build makes, as its build settings describe it.
namespace vosk::LocalIOSRuns {

struct BuiltApp {
    // Absolute path of the ".app".
    QString path;
    QString bundleID;
    QString executable;
    // The minimum iOS version, such as "17.0".
    std::optional<QString> deploymentTarget;

    bool operator==(const BuiltApp&) const = default;
};

inline constexpr std::chrono::seconds buildSettingsLimit{180};

// The plan's build settings read with `-showBuildSettings -json`; none
// when they name no app.
QCoro::Task<std::optional<BuiltApp>> builtApp(BuildPlan plan, QString developerDirectory);
// The first target whose settings describe an app with a build folder, a
// product name and a bundle identifier; the JSON list is read from the
// first "[" to the last "]".
std::optional<BuiltApp> parseBuiltApp(const QString& output);

} // namespace vosk::LocalIOSRuns
