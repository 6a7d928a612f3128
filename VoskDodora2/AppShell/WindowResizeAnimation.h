#pragma once

#include <QAbstractAnimation>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>

namespace vosk {

// Moves a window from one frame to another over 0.32 s, ease-in-out cubic,
// one geometry request of whole units per step. The arrival runs only when
// the animation reaches its end, never when it is stopped.
class WindowResizeAnimation : public QAbstractAnimation {
    Q_OBJECT

public:
    static constexpr int durationMilliseconds = 320;

    WindowResizeAnimation(QWidget* window, QRect startFrame, QRect endFrame, std::function<void()> arrival,
                          QObject* parent = nullptr);

    int duration() const override { return durationMilliseconds; }
    QRect frameAt(int milliseconds) const;
    // Stops where it is, without the arrival.
    void cancel();

protected:
    void updateCurrentTime(int milliseconds) override;

private:
    void arrive();

    QPointer<QWidget> m_window;
    QRect m_startFrame;
    QRect m_endFrame;
    std::function<void()> m_arrival;
};

} // namespace vosk
