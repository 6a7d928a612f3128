#pragma once

#include "Views/Animation/Transition.h"

#include <QPixmap>
#include <QPointF>
#include <QWidget>

namespace vosk {

// A picture of a part that has just been taken away, laid over the place it
// stood, that fades out while it moves by a distance and then deletes
// itself, so the part can be replaced at once and still be seen leaving.
// Under reduced motion it only fades. Takes no clicks. Main thread.
class DepartingSnapshot final : public QWidget {
    Q_OBJECT

public:
    // Pictures `leaving` as it stands now, over its parent at its place, and
    // starts its departure with that timing.
    DepartingSnapshot(QWidget* leaving, QPointF movement, const Transition::Animation& departure);

    // How far it has left: 0 where it stood and opaque, 1 moved away and gone.
    double progress() const { return m_progress; }
    QPointF offset() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setProgress(double progress);

    QPixmap m_picture;
    QPointF m_movement;
    double m_progress = 0;
};

} // namespace vosk
