#pragma once

#include "Core/LocalRuns/LocalFileServer.h"
#include "Core/LocalRuns/RunOutcome.h"
#include "Core/Shell/ShellOutputSink.h"
#include "Core/Shell/ShellProcess.h"
#include "Foundation/FirstOutcome.h"

#include <QSet>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace vosk {

// One repository's run in the registry: starting while it has a readiness,
// up once it has an address, gone when the registry drops it.
struct RunEntry {
    // The standardized path of the repository's folder.
    QString key;
    QString repositoryName;
    // How texts name the run; for a command its summary in backticks, then
    // ", from ", the launch file and "," so that a failure reads as one sentence.
    QString what;
    // The command's summary; empty for plain files.
    QString command;
    // For analytics: "tarnwick", "claude", "codex" or "served".
    QString source;
    std::shared_ptr<ShellOutputSink> sink = std::make_shared<ShellOutputSink>();
    std::shared_ptr<ShellProcess> process;
    std::unique_ptr<LocalFileServer> server;
    std::optional<QUrl> url;
    // Every start of the key awaits this one outcome while the run starts.
    std::shared_ptr<duzudevi::FirstOutcome<RunOutcome>> readiness;
    bool isStopping = false;
    // The chat that last asked for the run; a later failure is shown there.
    QString chatID;
    // The chats whose workspace shows the run's page.
    QSet<QString> pageChats;
};

} // namespace vosk
