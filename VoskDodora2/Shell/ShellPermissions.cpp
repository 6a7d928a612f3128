#include "Shell/ShellPermissions.h"

namespace vosk::ShellSessions {

namespace {

// The access questions are not part of the application yet: nobody can be
// asked, so nothing beyond the sandbox is ever granted.
QString nobodyToAsk(const QString& subject)
{
    return QStringLiteral("The user cannot be asked about ") + subject
        + QStringLiteral(" in this version of the app, so nothing was done about it. Carry on without it.");
}

} // namespace

QCoro::Task<bool> chatHasNetwork(QString)
{
    co_return false;
}

QCoro::Task<std::optional<QString>> askUnconfined(QString, QString, QString)
{
    co_return nobodyToAsk(QStringLiteral("running this command outside the sandbox"));
}

QCoro::Task<std::optional<QString>> askNetwork(QString, QString)
{
    co_return nobodyToAsk(QStringLiteral("letting this chat's commands use the network"));
}

} // namespace vosk::ShellSessions
