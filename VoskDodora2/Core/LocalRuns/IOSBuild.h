#pragma once

#include "Core/LocalRuns/IOSBuildPlan.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <variant>

// One xcodebuild build of a plan for the arm64 simulator.
namespace vosk::LocalIOSRuns {

struct BuildEnd {
    struct Built {
        bool operator==(const Built&) const = default;
    };
    struct Stopped {
        bool operator==(const Stopped&) const = default;
    };
    struct Failed {
        // The error lines, each followed by a line feed; empty when the
        // output had none.
        QString errors;
        // The end of the output when there are no error lines, else empty.
        QString log;
        bool operator==(const Failed&) const = default;
    };
    std::variant<Built, Stopped, Failed> value;

    bool operator==(const BuildEnd&) const = default;
};

inline constexpr std::chrono::seconds buildLimit{3600};
inline constexpr int buildLogTailLines = 80;

// The build's arguments after `buildArguments`: no signing, and package
// plugins and macros run without their trust check, which the person's
// approval of the xcodebuild command is taken to cover.
QStringList buildOnlyArguments();
// Builds the plan with its process kept under the run key while it runs,
// where Stop ends it (and the build then reports it was stopped).
QCoro::Task<BuildEnd> build(BuildPlan plan, QString key, QString developerDirectory);

} // namespace vosk::LocalIOSRuns
