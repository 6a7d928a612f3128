#pragma once

#include <QRect>
#include <QRegion>
#include <QScrollBar>

namespace vosk {

// The transcript's scroll bar. A streamed answer changes the bar's range at
// every step, while its slider mostly keeps its pixels (in a long chat it
// moves by a fraction of a pixel): the bar draws again only when its slider,
// or the end it stands at, would look different from its last drawing, and
// a slider that moved or changed its length draws again only around its
// ends, between where each was and where it is.
class TranscriptScrollBar final : public QScrollBar {
    Q_OBJECT

public:
    explicit TranscriptScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    // What a bar of that orientation and rect draws again when its slider
    // goes from `drawn` to `slider`.
    static QRegion changedArea(QRect drawn, QRect slider, Qt::Orientation orientation, QRect bar);

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // What of the slider's figures the drawing shows.
    struct Look {
        QRect slider;
        bool atMinimum = false;
        bool atMaximum = false;
        friend bool operator==(const Look&, const Look&) = default;
    };
    Look currentLook() const;

    Look m_drawn;
};

} // namespace vosk
