#pragma once

#include <QWidget>

namespace vosk {

// A still picture of a phone showing the app: a dark frame with its screen
// inside, scaled to fit its space with the frame's proportions kept.
class PhoneMockup final : public QWidget {
    Q_OBJECT

public:
    // The frame's width to its height.
    static constexpr double aspectRatio = 0.4933;
    // The screen's share of the frame's width and height.
    static constexpr double screenWidthShare = 0.8933333333333333;
    static constexpr double screenHeightShare = 0.95;

    explicit PhoneMockup(QWidget* parent = nullptr);

    // The frame inside a space of that size, centred.
    static QRectF frameIn(const QSizeF& space);
    // The screen on the frame, centred.
    static QRectF screenOn(const QRectF& frame);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vosk
