#pragma once

#include "Core/ToolResults/PackToolOutcome.h"

#include <QString>

namespace shelltests {

// Why confined commands cannot run on this computer (no bubblewrap, user
// namespaces turned off), or nothing when they can.
QString sandboxUnavailableReason();

// A server that a chat's confined bash call started in the background in a
// folder (the chat's only folder), running until it is stopped. It listens at
// once, so the start answers as soon as the sandbox runs it.
class BackgroundServer {
public:
    explicit BackgroundServer(const QString& folder);
    // Ends whatever the chat still runs.
    ~BackgroundServer();

    BackgroundServer(const BackgroundServer&) = delete;
    BackgroundServer& operator=(const BackgroundServer&) = delete;

    // The bash call's answer.
    const vosk::PackToolOutcome& started() const { return m_started; }
    // Stops it as background_process does, once its whole group has ended.
    vosk::PackToolOutcome stop();

private:
    QString m_chat;
    vosk::PackToolOutcome m_started;
};

} // namespace shelltests
