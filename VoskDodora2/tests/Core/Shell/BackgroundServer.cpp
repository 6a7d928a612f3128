/*
 * Gives other tests a real confined server in the background of a chat of its own, and a way to
 * find out beforehand whether the sandbox works here. Construction waits for the start's answer,
 * which may also be a refusal, so callers look at it before relying on the server.
 */
#include "Core/Shell/BackgroundServer.h"

#include "Core/Shell/BackgroundCommands.h"
#include "Core/Shell/CommandSandbox.h"
#include "Core/Shell/ShellSessionRegistry.h"

#include "RunTask.h"
#include "TemporaryFolder.h"

#include <QUuid>

namespace shelltests {

namespace {

const QString listeningServer = QStringLiteral("exec python3 -c \"import socket,time\n"
                                               "s=socket.socket(); s.bind(('127.0.0.1',0)); s.listen()\n"
                                               "time.sleep(600)\"");

} // namespace

QString sandboxUnavailableReason()
{
    const testsupport::TemporaryFolder folder;
    vosk::ShellSessions::SandboxRequest request;
    request.commandArguments = {QStringLiteral("/bin/true")};
    request.chatFolders = {folder.path()};
    return vosk::ShellSessions::prepareSandboxedCommand(request).refusal;
}

// The members are initialised in the order of their declaration, so the chat id exists before the
// start uses it.
BackgroundServer::BackgroundServer(const QString& folder)
    : m_chat(QUuid::createUuid().toString())
    , m_started(testsupport::runTask(vosk::ShellSessions::startInBackground(
          listeningServer, folder, duzudevi::AgentScope(folder), vosk::ShellSessions::Confinement::network, m_chat,
          QStringLiteral("call-1"), {})))
{
}

BackgroundServer::~BackgroundServer()
{
    vosk::ShellSessions::Registry::shared().endChatProcesses(m_chat);
}

// The chat is new and starts one command, so its process id is 1.
vosk::PackToolOutcome BackgroundServer::stop()
{
    return testsupport::runTask(
        vosk::ShellSessions::backgroundProcess({{"action", "stop"}, {"id", 1}}, m_chat, {}));
}

} // namespace shelltests
