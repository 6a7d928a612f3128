#pragma once

#include "Core/LocalRuns/RunFailure.h"
#include "Core/Repositories/ScopedRepository.h"
#include "Core/RunConfiguration/XcodeBuildArguments.h"
#include "Core/Simulators/SimulatorSessionStore.h"
#include "Core/Xcode/XcodeProblem.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <optional>
#include <variant>

// Building and running iOS apps on this computer's Xcode. Each start and
// each build first asks whether Xcode is ready; on a computer that cannot
// run Xcode the answer is plainly that it is not available here.
namespace vosk {
class LocalSimulatorSession;
class ServiceSimulatorSession;
}

namespace vosk::LocalIOSRuns {

// How a start of an iOS run ended.
struct Outcome {
    // The app runs on its simulator.
    struct Up {
        QString repositoryName;
        // The simulator's name, such as "iPhone 17 Pro".
        QString deviceName;
        QString device;
        QString bundleID;
        // It was running with these files already and was left as it was.
        bool wasRunning = false;
        // What it printed so far.
        QString output;
        bool operator==(const Up&) const = default;
    };
    // Xcode or its simulators are not usable (reason "needs_xcode").
    struct NeedsXcode {
        XcodeProblem problem;
        bool operator==(const NeedsXcode&) const = default;
    };
    // A step failed.
    struct Failed {
        RunFailure failure;
        bool operator==(const Failed&) const = default;
    };
    // The person did not allow the build command; the text is the agent's.
    struct NotAllowed {
        QString text;
        bool operator==(const NotAllowed&) const = default;
    };
    // Nothing says what to build (no single workspace or project and scheme).
    struct NeedsProject {
        bool operator==(const NeedsProject&) const = default;
    };
    // The run was stopped or cancelled.
    struct Stopped {
        bool operator==(const Stopped&) const = default;
    };
    std::variant<NeedsXcode, Failed, NotAllowed, NeedsProject, Stopped, Up> value;

    bool operator==(const Outcome&) const = default;
};

// A request to a chat's workspace to show the simulator of a run that is up.
struct OpenRequest {
    QUuid id;
    QString chatID;
    ScopedRepository repository;
    Outcome::Up up;
    bool operator==(const OpenRequest&) const = default;
};

struct BuildResult {
    bool success = false;
    QString message;
};

// Builds and runs the repository's app on a simulator (main thread). The
// person's starts (not fromAgent) show the answer on the chat's Run bar.
QCoro::Task<Outcome> start(ScopedRepository repository, QString chatID, bool fromAgent, bool restart);
// The xcode_build tool's build (main thread).
QCoro::Task<BuildResult> build(ScopedRepository repository, XcodeBuildArguments arguments, QString threadID);
// Ends the build of the run key (a cancelled run_app call), or its start
// before the build.
void stopBuild(const QString& key);
// The Run bar's Stop: ends every run the chat starts, and withdraws the
// question the person's Run asked. A run that is up stays.
void stop(const QString& chatID);
// Drops the chat's attached simulator and its starting runs.
void forgetChat(const QString& threadID);
// Ends the simulator download, when one runs.
void terminateDownload();
// The button of a Run bar in the setup phase.
void performSetupAction(const XcodeProblem& problem, const QString& chatID);
// Stops the runs inside the folder, and removes the simulators and the
// derived data of the asset namespaces (only those that name one folder).
void stopRunsInside(const QString& folder, const QStringList& assetNamespaces);


// run_app's run that came up: shown in the chat that waits for exactly
// this repository (main thread).
void requestOpen(const ScopedRepository& repository, const Outcome::Up& up, const QString& chatID);
// The chat's workspace shows the run of the key once the agent has it up.
void waitToOpen(const QString& chatID, const QString& runKey);
// Whether a run that is starting uses the device (it is left booted).
bool deviceIsStarting(const QString& udid);

// Attaches the simulator of the run that is up to the chat's column;
// throws AttachFailure, or CancelledError when the chat's start was stopped
// meanwhile.
QCoro::Task<std::shared_ptr<ServiceSimulatorSession>> attachSession(Outcome::Up up, QString chatID);
std::optional<SimulatorSessionStore::SimulatorRunTarget> columnTarget(const QString& chatID);
void setColumnTarget(const QString& chatID, const SimulatorSessionStore::SimulatorRunTarget& target);
// Forgets the column's target when the chat has neither a session nor a start.
void dropColumnTarget(const QString& chatID);
// The column closed: its target and its session go.
void closeColumn(const QString& chatID);
// The chat's workspace left the screen, or came back; back tells whether
// the chat still has a session or a starting run.
void markChatAway(const QString& chatID);
bool markChatBack(const QString& chatID);
// The person ends the simulator of the chat's column: the run on it ends
// and the device shuts down.
QCoro::Task<> shutDownSession(std::shared_ptr<LocalSimulatorSession> session, QString chatID);

} // namespace vosk::LocalIOSRuns
