/*
 * Draws a symbol on a circular glass panel and takes presses only within that circle.
 * QAbstractButton supplies the pressed state and the click, and hitButton() narrows the area they
 * react to.
 */
#include "Screens/Artifacts/ArtifactOpenChatButton.h"

#include "Views/Style/ColorScheme.h"
#include "Views/Style/GlassPanel.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vosk {

ArtifactOpenChatButton::ArtifactOpenChatButton(const QString& chatTitle, QWidget* parent)
    : QAbstractButton(parent)
{
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(tr("Open Chat, ") + chatTitle);
}

QSize ArtifactOpenChatButton::sizeHint() const
{
    return {side, side};
}

void ArtifactOpenChatButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    // The half-pixel inset makes the circle 31 wide, from 0.5 to 31.5, so its smoothed edge isn't
    // clipped by the widget.
    circle.addEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    GlassPanel::paint(painter, circle, colorSchemeOf(palette()), isDown());

    QFont symbolFont = TextStyles::font(TextStyle::Subheadline);
    symbolFont.setWeight(QFont::Medium);
    const int extent = std::min(side, QFontMetrics(symbolFont).ascent());
    const QRect symbolRect(rect().center() - QPoint(extent / 2, extent / 2), QSize(extent, extent));
    SystemSymbols::icon(QStringLiteral("bubble.left")).paint(&painter, symbolRect);
}

// Compares squared distances, with 32 * 32 / 4 = 256 as the limit. The point (16, 0) gives 256 and
// counts; the corner (0, 0) gives 512 and doesn't, so that press goes on to the parent.
bool ArtifactOpenChatButton::hitButton(const QPoint& position) const
{
    const QPointF offset = QPointF(position) - QRectF(rect()).center();
    return offset.x() * offset.x() + offset.y() * offset.y() <= side * side / 4.0;
}

} // namespace vosk
