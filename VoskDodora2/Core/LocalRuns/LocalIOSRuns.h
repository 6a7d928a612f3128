#pragma once

#include "Core/Repositories/ScopedRepository.h"
#include "Core/RunConfiguration/XcodeBuildArguments.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

// Building and running iOS apps on this computer. They need Xcode, which
// does not run here: a build answers so plainly, and there is never a run
// to stop or forget.
namespace vosk::LocalIOSRuns {

inline const QString unavailableText = QStringLiteral("Xcode is not available on this computer.");

struct BuildResult {
    bool success = false;
    QString message;
};

// Builds the repository's app for the simulator (main thread).
QCoro::Task<BuildResult> build(ScopedRepository repository, XcodeBuildArguments arguments, QString threadID);
void forgetChat(const QString& threadID);
// Stops the runs inside the folder and clears what the asset namespaces
// hold; each namespace must be one safe folder name (AssetNamespace).
void stopRunsInside(const QString& folder, const QStringList& assetNamespaces);

} // namespace vosk::LocalIOSRuns
