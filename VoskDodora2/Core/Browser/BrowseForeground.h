#pragma once

#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>

namespace vosk {

// The foreground action: pages render in full only while the app is on
// screen, so the agent may ask the person to bring it there. While the app
// is active nothing is sent; otherwise a notification carries the agent's
// message and the call waits, for a bounded time, until the app is active.
class BrowseForeground {
public:
    static constexpr std::chrono::minutes waitLimit{2};

    // Whether one of the app's windows is active.
    std::function<bool()> isAppActive;
    // Posts the notification with the agent's message.
    std::function<void(const QString& message)> notify;
    // Ends with true once the app is active, false when the time runs out;
    // throws duzudevi::CancelledError when cancelled.
    std::function<QCoro::Task<bool>(std::chrono::milliseconds limit, duzudevi::CancellationToken)> waitUntilActive;

    // The app's own: the application's state and the desktop's notifications.
    static BrowseForeground standard();

    // The answer for the model; throws duzudevi::CancelledError.
    QCoro::Task<QString> answer(QString message, duzudevi::CancellationToken cancellation) const;
};

} // namespace vosk
