#pragma once

#include <QWidget>

#include <optional>

namespace vosk {

class LoopingVideoView;

// A picture of a phone showing the app: a dark frame with its screen inside,
// scaled to fit its space with the frame's proportions kept, and over the
// screen the app's demo recording looping, cut to the screen's shape, when
// the resources hold it.
class PhoneMockup final : public QWidget {
    Q_OBJECT

public:
    // The frame's width to its height.
    static constexpr double aspectRatio = 0.4933;
    // The screen's share of the frame's width and height.
    static constexpr double screenWidthShare = 0.8933333333333333;
    static constexpr double screenHeightShare = 0.95;
    // The moment of the recording shown when the desktop asks for less motion.
    static constexpr double stillTime = 8.0;
    static constexpr const char* screenMaskName = "iphone_screen_mask";

    explicit PhoneMockup(QWidget* parent = nullptr);

    // The frame inside a space of that size, centred.
    static QRectF frameIn(const QSizeF& space);
    // The screen on the frame, centred.
    static QRectF screenOn(const QRectF& frame);

    // The demo recording among the app's resources; none when it is missing.
    static std::optional<QString> recordingPath();

    // None when the resources hold no recording.
    LoopingVideoView* recording() const { return m_recording; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    LoopingVideoView* m_recording = nullptr;
};

} // namespace vosk
