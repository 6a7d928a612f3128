#pragma once

#include "Views/Animation/Transition.h"

#include <QPixmap>
#include <QWidget>

namespace vosk {

// A picture of what a view showed, standing over what replaced it and fading
// away: a cross-fade that leaves the live views alone, since an opacity
// effect on them would not draw a web page or a video through it. It lets
// every click through to the views below. Main thread.
class SnapshotFade final : public QWidget {
    Q_OBJECT

public:
    // The picture, at full opacity, over the parent; its owner moves and
    // fades it.
    SnapshotFade(QPixmap picture, QWidget* parent);

    // A picture of the view as it stands now, over the whole view, fading
    // out on the timing and gone once faded. None under reduced motion or
    // for a view that draws nothing yet (hidden or of no size).
    static SnapshotFade* fadeOver(QWidget* view, const Transition::Animation& timing);

    double opacity() const { return m_opacity; }
    // Held within 0 and 1: a spring's swing past its end fades no further.
    void setOpacity(double opacity);
    // The picture's own width, at which it was taken.
    int pictureWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    double m_opacity = 1;
};

} // namespace vosk
