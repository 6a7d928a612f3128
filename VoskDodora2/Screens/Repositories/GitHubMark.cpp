/*
 * Shows the mark as a label's pixmap, drawn from a named vector shape in the palette's text
 * colour. The constructor and a palette change both go through showMark(), which calls the static
 * pixmap().
 */
#include "Screens/Repositories/GitHubMark.h"

#include "Views/Controls/AccessibilityHidden.h"
#include "Views/Decorations/MorphingIdeaShapes.h"

#include <QEvent>
#include <QPainter>

namespace vosk {

GitHubMark::GitHubMark(QWidget* parent)
    : QLabel(parent)
{
    setFixedSize(side, side);
    hideFromAccessibility(this);
    showMark();
}

QPixmap GitHubMark::pixmap(int side, const QColor& color, qreal devicePixelRatio)
{
    // The pixmap is sized in device pixels, so a side of 22 at ratio 2 gives 44 × 44, while
    // painting below stays in logical units.
    QPixmap pixmap(QSize(side, side) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    const std::optional<QPainterPath> mark = MorphingIdeaShapes::image(QStringLiteral("github_mark"));
    // Without the shape the caller gets a fully transparent pixmap of the right size, not a null
    // one.
    if (!mark)
        return pixmap;
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(side / MorphingIdeaShapes::boxSide, side / MorphingIdeaShapes::boxSide);
    painter.fillPath(*mark, color);
    return pixmap;
}

void GitHubMark::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        showMark();
}

void GitHubMark::showMark()
{
    setPixmap(pixmap(side, palette().color(QPalette::WindowText), devicePixelRatioF()));
}

} // namespace vosk
