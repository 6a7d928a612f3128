#pragma once

#include "Foundation/CancellationToken.h"
#include "Screens/HomeGreeting/HomeSleep.h"

#include <QObject>
#include <QPointer>
#include <QRectF>

#include <chrono>
#include <optional>

namespace vosk {

// The allowance line's shared state on one home screen: where the line
// stands in the window, and whether the daily-allowance explanation shows
// in place of the countdown. A tap shows it for 3 seconds from the latest
// tap. Main thread.
class HomeAllowanceNote : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds shownFor{3000};

    explicit HomeAllowanceNote(HomeSleep sleep = bootClockSleep(), QObject* parent = nullptr);
    ~HomeAllowanceNote() override;

    // The line's frame in window coordinates; empty while no line is on screen.
    const QRectF& frame() const { return m_frame; }
    // Observers hear only of a different frame.
    void setFrame(const QRectF& frame);
    bool isShown() const { return m_isShown; }
    // Shows the explanation and (re)starts the wait that hides it.
    void show();

signals:
    void frameChanged(const QRectF& frame);
    void shownChanged(bool shown);

private:
    static QCoro::Task<> hideAfterWait(QPointer<HomeAllowanceNote> self, HomeSleep sleep, duzudevi::CancellationToken cancellation);
    void setShown(bool shown);
    void cancelHiding();

    HomeSleep m_sleep;
    QRectF m_frame;
    bool m_isShown = false;
    std::optional<duzudevi::CancellationToken> m_hiding;
};

} // namespace vosk
