#pragma once

#include "Views/Animation/FrameTicker.h"
#include "Foundation/Date.h"

#include <QWidget>

namespace vosk {

// The small busy indicator of a view whose content is still coming: the
// app's spinner arc in the secondary text colour, turning once a second
// with its phase from the absolute clock, so every one on screen turns in
// step. It takes frames only while it is visible.
class SmallProgressIndicator final : public QWidget {
    Q_OBJECT

public:
    static constexpr int side = 16;
    static constexpr double turnSeconds = 1.0;

    explicit SmallProgressIndicator(QWidget* parent = nullptr);
    SmallProgressIndicator(FrameTicker& ticker, QWidget* parent = nullptr);

    // The arc's turn at a moment, in degrees from the top.
    static double turnDegrees(duzudevi::Date date);

    duzudevi::Date frameDate() const { return m_date; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    duzudevi::Date m_date;
    FrameTicker::Subscription m_frames;
};

} // namespace vosk
