#pragma once

#include "Foundation/FirstOutcome.h"

#include <QCoroTask>
#include <QList>
#include <QMetaObject>

#include <exception>
#include <functional>
#include <memory>

namespace vosk {

class WebPageEngine;

// Turns a page engine's navigation signals into page-state updates and into
// the end of the one load wait that may be pending. A newer wait, or the end
// of the session, ends the older one with duzudevi::CancelledError. GUI
// thread.
class NavigationObserver {
public:
    explicit NavigationObserver(WebPageEngine& engine);
    ~NavigationObserver();

    NavigationObserver(const NavigationObserver&) = delete;
    NavigationObserver& operator=(const NavigationObserver&) = delete;

    // Called after each navigation start, finish, failure and render-process end.
    void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }

    // Waits for the next load to finish, after running `start`.
    QCoro::Task<> awaitLoad(std::function<void()> start);
    // Waits for the load under way; ends at once when `isLoading` says there is none.
    QCoro::Task<> awaitCurrentLoad(std::function<bool()> isLoading);
    // Ends the pending wait, with `error` when given; then tells onChange.
    void finishWait(std::exception_ptr error = nullptr);
    // Ends the pending wait with a cancellation, telling no one.
    void cancelWait();
    bool isWaiting() const { return m_wait != nullptr; }

private:
    using Wait = duzudevi::FirstOutcome<void>;

    std::shared_ptr<Wait> beginWait();
    static QCoro::Task<> finished(std::shared_ptr<Wait> wait);

    QList<QMetaObject::Connection> m_connections;
    std::shared_ptr<Wait> m_wait;
    std::function<void()> m_onChange;
};

} // namespace vosk
