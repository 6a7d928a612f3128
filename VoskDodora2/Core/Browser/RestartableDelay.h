#pragma once

#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace vosk {

// One pending wait after which work runs, such as a page's idle expiry: a
// restart cancels the wait before it, so only the newest one can run its
// work. The work runs on the owner's thread, only while the owner lives and
// the wait was not cancelled. Main thread.
class RestartableDelay {
public:
    using Sleep = std::function<QCoro::Task<>(std::chrono::milliseconds, duzudevi::CancellationToken)>;

    // `action` names the wait in the log should the work throw.
    RestartableDelay(QObject* owner, QString action, Sleep sleep);
    ~RestartableDelay();

    RestartableDelay(const RestartableDelay&) = delete;
    RestartableDelay& operator=(const RestartableDelay&) = delete;

    void restart(std::chrono::milliseconds delay, std::function<void()> work);
    void cancel();
    bool isPending() const { return m_pending.has_value(); }

private:
    QObject* m_owner;
    QString m_action;
    Sleep m_sleep;
    std::optional<duzudevi::CancellationToken> m_pending;
};

} // namespace vosk
