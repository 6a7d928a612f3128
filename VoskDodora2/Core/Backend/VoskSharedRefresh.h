#pragma once

#include <QFuture>
#include <QString>

// The one token refresh of the process: callers that arrive while it runs
// await the same refresh and share its access token or its error. The
// refresh runs on the main thread; a caller that stops waiting does not stop
// it.
namespace vosk::VoskAuth::SharedRefresh {

// The running refresh, or a new one of the session of that generation.
QFuture<QString> join(const QString& refreshToken, quint64 sessionGeneration);
// The next caller starts afresh; a refresh still running finishes unheard
// by new callers (its answer is stored only if its session is still there).
void forget();

} // namespace vosk::VoskAuth::SharedRefresh
