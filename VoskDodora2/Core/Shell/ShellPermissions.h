#pragma once

#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <QString>

#include <optional>

// The person's permissions for a chat's commands: the network for all of
// them, or one command without the sandbox. Grants and questions live on the
// main thread; each call hops there and resumes on the caller's thread.
// Each question answers none when the command may go ahead, else the text
// for the model.
namespace vosk::ShellSessions {

// Whether the chat's own approvals or a standing grant of its project give
// its commands the network.
QCoro::Task<bool> chatHasNetwork(QString chatID);
// Asks for running this exact command (trimmed) without the sandbox unless
// that is allowed already; Allow is kept for the chat, Always Allow for its
// project. Cancelling the token withdraws the question.
QCoro::Task<std::optional<QString>> askUnconfined(QString command, QString reason, QString chatID,
                                                  duzudevi::CancellationToken cancellation);
// Asks for the network for every command of the chat; the caller checked
// that the chat does not have it yet.
QCoro::Task<std::optional<QString>> askNetwork(QString reason, QString chatID, duzudevi::CancellationToken cancellation);

} // namespace vosk::ShellSessions
