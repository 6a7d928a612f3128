/*
 * Paints two stored pictures side by side, offset and faded by one progress value. start() must
 * hand over the pictures first; after that each setProgress() only stores the value and asks for a
 * repaint.
 */
#include "Screens/ModelPicker/ModelPickerTransitionLayer.h"

#include <QPainter>

#include <algorithm>

namespace vosk {

ModelPickerTransitionLayer::ModelPickerTransitionLayer(QWidget* parent)
    : QWidget(parent)
{
    // It stands in for the levels: it takes their clicks while they move.
    setAutoFillBackground(true);
}

void ModelPickerTransitionLayer::start(QPixmap outgoing, QPixmap incoming, bool forward)
{
    m_outgoing = std::move(outgoing);
    m_incoming = std::move(incoming);
    m_forward = forward;
    m_progress = 0;
    update();
}

void ModelPickerTransitionLayer::setProgress(double progress)
{
    m_progress = progress;
    update();
}

void ModelPickerTransitionLayer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double w = width();
    const double outgoingX = m_forward ? -m_progress * w : m_progress * w;
    // The pictures stay one width apart: going forward at 0.25 in a width of 200, the old is at
    // -50 and the new at 150.
    const double incomingX = m_forward ? (1 - m_progress) * w : -(1 - m_progress) * w;
    // Only the opacity is clamped, so a progress past 1 still moves the pictures.
    painter.setOpacity(std::clamp(1 - m_progress, 0.0, 1.0));
    painter.drawPixmap(QPointF(outgoingX, 0), m_outgoing);
    painter.setOpacity(std::clamp(m_progress, 0.0, 1.0));
    painter.drawPixmap(QPointF(incomingX, 0), m_incoming);
}

} // namespace vosk
