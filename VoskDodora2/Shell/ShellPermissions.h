#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// The person's permissions for a chat's commands: the network for all of
// them, or one command without the sandbox. Each question answers none when
// the command may go ahead, else the text for the model.
namespace vosk::ShellSessions {

QCoro::Task<bool> chatHasNetwork(QString chatID);
QCoro::Task<std::optional<QString>> askUnconfined(QString command, QString reason, QString chatID);
QCoro::Task<std::optional<QString>> askNetwork(QString reason, QString chatID);

} // namespace vosk::ShellSessions
