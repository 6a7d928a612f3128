#pragma once

#include <QCoroTask>

namespace vosk {

// Asks the person once whether the app may show notifications, so that
// finished and paused turns can be announced. Does nothing once they have
// answered; a failed question is logged and tried again at the next start.
// GUI thread; never fails to its caller.
QCoro::Task<> requestNotificationPermission();

} // namespace vosk
