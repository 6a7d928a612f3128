#pragma once

#include "Core/Build/ProjectSnapshot.h"
#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Bringing a snapshot's files onto a build machine ("/sync"): a manifest of
// every entry and the bytes of the files the machine lacks, assembled in a
// private temporary file on a worker and streamed from it.
namespace vosk::BuildMachineSync {

struct Answer {
    bool accepted = true;
    // Paths whose whole content the machine wants.
    std::optional<QStringList> filesAskedFor;
    std::optional<QString> message;

    bool operator==(const Answer&) const = default;
};

// Throws InstanceProviderError (sync failed) for a bad address, a file that changed
// since the snapshot, or a refusal without "needFull"; transport, file and
// cancellation failures pass through. The temporary file goes on every path.
QCoro::Task<Answer> upload(ProjectSnapshot snapshot, std::vector<ProjectSnapshotEntry> filesToSend, QString apiUrl,
                           QString token, duzudevi::CancellationToken cancellation);

// The answer as the machine's status and body give it; throws for a
// refusal without "needFull".
Answer answerOf(int status, const QByteArray& body);

} // namespace vosk::BuildMachineSync
