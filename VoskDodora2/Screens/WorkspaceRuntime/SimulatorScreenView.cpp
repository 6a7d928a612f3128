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
    const QRect before = screenFrame();
    m_screen = std::move(screen);
    if (screenFrame() != before)
        emit screenFrameChanged();
    update();
}

void SimulatorScreenView::setFlashOpacity(double opacity)
{
    if (m_flashOpacity == opacity)
        return;
    m_flashOpacity = opacity;
    update();
}

QRect SimulatorScreenView::screenFrame() const
{
    if (!m_screen || m_screen->isNull())
        return rect();
    QSize fitted = m_screen->size();
    fitted.scale(size(), Qt::KeepAspectRatio);
    QRect frame(QPoint(), fitted);
    frame.moveCenter(rect().center());
    return frame;
}

void SimulatorScreenView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect frame = screenFrame();
    if (m_screen && !m_screen->isNull())
        painter.drawImage(frame, *m_screen);
    if (m_flashOpacity > 0)
        painter.fillRect(frame, QColor::fromRgbF(1, 1, 1, float(m_flashOpacity)));
}

void SimulatorScreenView::resizeEvent(QResizeEvent*)
{
    emit screenFrameChanged();
}

} // namespace vosk
