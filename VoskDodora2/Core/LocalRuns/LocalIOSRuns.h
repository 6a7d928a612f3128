#pragma once

#include "Core/Repositories/ScopedRepository.h"
#include "Core/RunConfiguration/XcodeBuildArguments.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <variant>

// Building and running iOS apps on this computer. They need Xcode, which
// does not run here: a build answers so plainly, and there is never a run
// to stop; what a chat's workspace attached is still forgotten.
namespace vosk::LocalIOSRuns {

inline const QString unavailableText = QStringLiteral("Xcode is not available on this computer.");

// How a start of an iOS run ended: here always that this computer lacks
// what it needs (reason "needs_xcode").
struct Outcome {
    struct NeedsXcode {
        QString problem;
        bool operator==(const NeedsXcode&) const = default;
    };
    std::variant<NeedsXcode> value;

    bool operator==(const Outcome&) const = default;
};

struct BuildResult {
    bool success = false;
    QString message;
};

// Builds and runs the repository's app on a simulator (main thread). The
// person's starts (not fromAgent) show the answer on the chat's Run bar.
QCoro::Task<Outcome> start(ScopedRepository repository, QString chatID, bool fromAgent, bool restart);
// Builds the repository's app for the simulator (main thread).
QCoro::Task<BuildResult> build(ScopedRepository repository, XcodeBuildArguments arguments, QString threadID);
// Drops the chat's attached simulator and its starting runs.
void forgetChat(const QString& threadID);
// Ends a simulator download the Run bar's Stop is about; no download runs
// on this computer, since there is no simulator to download for.
void terminateDownload();
// Stops the runs inside the folder and clears what the asset namespaces
// hold; each namespace must be one safe folder name (AssetNamespace).
void stopRunsInside(const QString& folder, const QStringList& assetNamespaces);

} // namespace vosk::LocalIOSRuns
