/*
 * Keeps the last picture and draws it centred, as large as the view allows; paintEvent() and
 * outside callers get its place from the same screenFrame().
 */
#include "Screens/WorkspaceRuntime/SimulatorScreenView.h"

#include <QPainter>

namespace vosk {

SimulatorScreenView::SimulatorScreenView(QWidget* parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Simulator screen"));
}

void SimulatorScreenView::setScreen(std::optional<QImage> screen)
{
    m_screen = std::move(screen);
    update();
}

QRect SimulatorScreenView::screenFrame() const
{
    if (!m_screen || m_screen->isNull())
        return rect();
    // A picture of 400 by 800 in a view of 300 by 300 becomes 150 by 300.
    QSize fitted = m_screen->size();
    fitted.scale(size(), Qt::KeepAspectRatio);
    QRect frame(QPoint(), fitted);
    frame.moveCenter(rect().center());
    return frame;
}

void SimulatorScreenView::paintEvent(QPaintEvent*)
{
    if (!m_screen || m_screen->isNull())
        return;
    QPainter painter(this);
    painter.drawImage(screenFrame(), *m_screen);
}

} // namespace vosk
