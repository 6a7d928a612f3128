#pragma once

#include "Views/Animation/FrameTicker.h"
#include "Foundation/Date.h"
#include "Screens/Transcript/AgentLoadingPlayback.h"
#include "Screens/Transcript/HotNoltBottlePainter.h"
#include "Screens/Transcript/PaintedBackdrop.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace vosk {

// The loading bottle of a playback, optionally followed by how long the
// agent worked ("1:05"). It moves on the shared frame grid while a run is
// in progress or settling, and stands still (taking no frames) once the
// playback is settled or the person asked for reduced motion.
//
// The widget is the bottle's height and a half high: the steam rises in the
// upper third, the bottle and the text share the lower part's centre line.
class AgentLoadingView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 6;
    static constexpr double textPointSize = 12;

    AgentLoadingView(AgentLoadingPlayback* playback, std::optional<double> workedDuration, double height,
                     QWidget* parent = nullptr);
    AgentLoadingView(AgentLoadingPlayback* playback, std::optional<double> workedDuration, double height,
                     FrameTicker& ticker, QWidget* parent = nullptr);

    AgentLoadingPlayback* playback() const { return m_playback; }
    std::optional<double> workedDuration() const { return m_workedDuration; }
    void setWorkedDuration(std::optional<double> seconds);
    double bottleHeight() const { return m_height; }

    // The text after the bottle; empty without a worked duration.
    QString text() const;
    // Where the bottle's own frame lies in the widget.
    QRectF bottleRect() const;
    // What the bottle shows for the frame on screen.
    double time() const;
    double calm() const;
    // Whether the bottle takes frames of the ticker.
    bool isTicking() const { return !m_frames.isPaused(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void showFrameAt(duzudevi::Date date);
    void reconsider();
    QFont textFont() const;
    QRectF textRect() const;
    // What a new frame of the ticker draws again: the bottle and the steam
    // above it, not the text after them.
    QRect movingRect() const;
    // Whether the next frame may be painted alone, over the backdrop kept
    // for it, rather than over its ancestors painted anew.
    bool framePaintsAlone() const;
    void forgetBackdrop();

    QPointer<AgentLoadingPlayback> m_playback;
    std::optional<double> m_workedDuration;
    double m_height;
    FrameTicker& m_ticker;
    duzudevi::Date m_date;
    FrameTicker::Subscription m_frames;
    HotNoltBottlePainter m_bottle;
    // What the widgets under the view drew beneath it, the frames painted
    // over it since it was read, and where the last frame stood in the window.
    PaintedBackdrop m_backdrop;
    int m_framesOverBackdrop = 0;
    QPoint m_lastFrameInWindow;
};

} // namespace vosk
