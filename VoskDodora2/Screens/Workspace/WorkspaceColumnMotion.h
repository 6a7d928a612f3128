#pragma once

#include "Views/Animation/SnapshotFade.h"
#include "Views/Animation/SpringAnimation.h"

#include <QObject>
#include <QPointer>

namespace vosk {

// How the workspace's side column comes, goes and changes on screen while
// the state has changed at once: the share of the column that is in (0 out
// beyond the trailing edge, 1 in place) moves on the workspace's spring, and
// the workspace places the chat, the divider and the column by it on every
// frame. A column that goes leaves a picture of itself that slides out as it
// fades; one that takes another's place shows through the fading picture of
// the one before. Main thread.
class WorkspaceColumnMotion final : public QObject {
    Q_OBJECT

public:
    static constexpr double springResponse = 0.35;
    static constexpr double springDamping = 0.85;

    // The pictures stand in the workspace.
    explicit WorkspaceColumnMotion(QWidget* workspace);

    // The shown column changed. `departing` is the old column's content,
    // about to go (none when no column showed). Without animation the
    // column stands in place at once.
    void change(bool hadColumn, bool hasColumn, QWidget* departing, bool animated);

    double presented() const { return m_presented; }
    bool isMoving() const { return m_spring != nullptr; }
    // The picture of the column that went, while it fades.
    SnapshotFade* departingPicture() const { return m_picture; }

signals:
    // On every frame, and once more when the motion ends.
    void moved();

private:
    void stop();
    void step(double progress);
    void finish();

    QWidget* m_workspace;
    QPointer<SpringAnimation> m_spring;
    QPointer<SnapshotFade> m_picture;
    double m_presented = 1;
    double m_fromPresented = 1;
    double m_toPresented = 1;
    double m_fromOpacity = 1;
};

} // namespace vosk
