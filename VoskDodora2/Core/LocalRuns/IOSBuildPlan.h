#pragma once

#include "Core/Repositories/ScopedRepository.h"
#include "Core/RunConfiguration/XcodeBuildArguments.h"
#include "Core/Xcode/XcodeInstall.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// What one xcodebuild run of an iOS app builds, and how it is asked for.
namespace vosk::LocalIOSRuns {

struct BuildPlan {
    // The tool's arguments, the last build's, or the found container's;
    // only the configuration and the build settings are read from them.
    XcodeBuildArguments arguments;
    // Absolute path of the ".xcworkspace" or ".xcodeproj".
    QString container;
    bool isWorkspace = false;
    QString scheme;
    QString derivedData;

    bool operator==(const BuildPlan&) const = default;
};

inline constexpr std::chrono::seconds schemeListLimit{120};

// From the given arguments, else the repository's last build, else the
// container found in it; the scheme from the arguments or from
// `xcodebuild -list`. None when nothing says what to build.
QCoro::Task<std::optional<BuildPlan>> makeBuildPlan(ScopedRepository repository, XcodeInstall install,
                                                    std::optional<XcodeBuildArguments> arguments);
// The container's own name when it is a scheme, else the only scheme that
// is no test or "Pods-" scheme.
QCoro::Task<std::optional<QString>> discoverScheme(QString container, bool isWorkspace, QString developerDirectory);
// The schemes of `xcodebuild -list -json`, read from the first "{" to the
// last "}" so that notes around the JSON do not matter; empty when unreadable.
QStringList listedSchemes(const QString& output);
// "xcodebuild", the container, scheme, configuration, the arm64 simulator,
// the derived data and the build settings in ascending name order.
QStringList buildArguments(const BuildPlan& plan);
// Records the plan as the repository's last build, with paths inside the
// owner folder made relative to it; a failed write is ignored.
void rememberBuild(const BuildPlan& plan, const ScopedRepository& repository);

// What the person allows: "xcodebuild -workspace App.xcworkspace -scheme App".
QString approvalCommand(const BuildPlan& plan);
// Where the command comes from: "App.xcworkspace, with Xcode".
QString approvalSource(const BuildPlan& plan);

} // namespace vosk::LocalIOSRuns
