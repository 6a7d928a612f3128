/*
 * Runs one column change at a time as a spring from 0 to 1, which step() maps onto the column's
 * share in place and the picture's fade. change() cuts off the motion before it and takes its
 * start from the values reached, so an interrupted column turns round without a jump.
 */
#include "Screens/Workspace/WorkspaceColumnMotion.h"


namespace vosk {

WorkspaceColumnMotion::WorkspaceColumnMotion(QWidget* workspace) : QObject(workspace), m_workspace(workspace) { }

void WorkspaceColumnMotion::change(bool hadColumn, bool hasColumn, QWidget* departing, bool animated)
{
    stop();
    const bool drawsDeparting = departing && departing->isVisible() && !departing->size().isEmpty();
    // Nothing can be drawn moving when no column comes, the old one is hidden or empty, and no
    // earlier picture is still fading.
    if (!animated || (!hasColumn && !drawsDeparting && !m_picture)) {
        delete m_picture.data();
        m_presented = 1;
        return;
    }
    // A column that comes starts out of sight, unless one was still on its way.
    m_fromPresented = hadColumn || m_picture ? m_presented : 0;
    m_toPresented = hasColumn ? 1 : 0;
    if (drawsDeparting) {
        delete m_picture.data();
        m_picture = new SnapshotFade(departing->grab(), m_workspace);
        m_picture->setGeometry(departing->geometry());
        m_picture->show();
    }
    // The picture may be left from an interrupted change, so the fade goes on from its present
    // opacity.
    m_fromOpacity = m_picture ? m_picture->opacity() : 0;
    m_presented = m_fromPresented;
    m_spring = new SpringAnimation(springResponse, springDamping, this);
    m_spring->setStartValue(0.0);
    m_spring->setEndValue(1.0);
    connect(m_spring, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { step(value.toDouble()); });
    connect(m_spring, &QVariantAnimation::finished, this, &WorkspaceColumnMotion::finish);
    m_spring->start(QAbstractAnimation::DeleteWhenStopped);
}

void WorkspaceColumnMotion::stop()
{
    if (!m_spring)
        return;
    disconnect(m_spring, nullptr, this, nullptr);
    m_spring->stop();
}

void WorkspaceColumnMotion::step(double progress)
{
    // From 0.4 towards 1, a progress of 0.5 gives 0.7.
    m_presented = m_fromPresented + (m_toPresented - m_fromPresented) * progress;
    if (m_picture)
        m_picture->setOpacity(m_fromOpacity * (1 - progress));
    emit moved();
}

void WorkspaceColumnMotion::finish()
{
    // The spring deletes itself later.
    m_spring = nullptr;
    m_presented = m_toPresented;
    delete m_picture.data();
    emit moved();
}

} // namespace vosk
