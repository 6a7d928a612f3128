#pragma once

#include "Views/Animation/FrameTicker.h"

#include <QWidget>

namespace vosk {

// The simulator's busy sign: twelve white spokes on a dark disc, the head
// moving one spoke every twelfth of a second, the spokes behind it fading.
// Takes no clicks. Main thread only.
class SimulatorSpinner final : public QWidget {
    Q_OBJECT

public:
    static constexpr int spokes = 12;
    static constexpr int side = 64;

    explicit SimulatorSpinner(QWidget* parent = nullptr, FrameTicker& ticker = FrameTicker::shared());

    // The spoke at the head for a time, in seconds since the 2001 reference date.
    static int headAt(double secondsSinceReference);
    // How opaque the spoke of the index is while the head is at `head`.
    static double opacityOf(int index, int head);
    int head() const { return m_head; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void tick(duzudevi::Date now);

    FrameTicker::Subscription m_frames;
    int m_head = -1;
};

} // namespace vosk
