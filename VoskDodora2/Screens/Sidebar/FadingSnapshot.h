#pragma once

#include <QPixmap>
#include <QWidget>

namespace vosk {

// A picture of what a widget showed, laid over it and faded away, so that a
// change under it (a page put over the sidebar or taken away) reads as a
// cross-fade. It takes no input and deletes itself when the fade ends.
class FadingSnapshot final : public QWidget {
    Q_OBJECT

public:
    // Shows the widget's current look over it and fades it out.
    static FadingSnapshot* start(QWidget* over, int milliseconds);

    double opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FadingSnapshot(QWidget* over, QPixmap snapshot);

    QPixmap m_snapshot;
    double m_opacity = 1;
};

} // namespace vosk
