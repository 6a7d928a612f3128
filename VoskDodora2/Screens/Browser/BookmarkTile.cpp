/*
 * Draws a start page tile: an icon square, a title below it and a fade when a fetched icon
 * arrives. setIcon keeps the outgoing icon in m_previousIcon while m_iconFade runs, and paintEvent
 * lays the new square over the old one. The look's scale and opacity apply to the whole tile on
 * top of that fade.
 */
#include "Screens/Browser/BookmarkTile.h"

#include "Views/Style/ContinuousRoundedRect.h"
#include "Views/Style/HierarchicalColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QPainter>

#include <algorithm>

namespace vosk {

namespace {

constexpr int titleSpacing = 8;
constexpr double cornerRadius = 14;
constexpr int globeSide = 24;

QFont bookmarkTitleFont()
{
    return TextStyles::font(TextStyle::Caption);
}

} // namespace

BookmarkTile::BookmarkTile(BrowserBookmark bookmark, QWidget* parent)
    : QAbstractButton(parent)
    , m_bookmark(std::move(bookmark))
{
    setAccessibleName(m_bookmark.title);
    setCursor(Qt::PointingHandCursor);
    m_iconFade.setDuration(200);
    m_iconFade.setStartValue(0.0);
    m_iconFade.setEndValue(1.0);
    m_iconFade.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_iconFade, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    // The earlier icon is needed just for the fade, so it is let go at the end.
    connect(&m_iconFade, &QVariantAnimation::finished, this, [this] { m_previousIcon.reset(); });
}

void BookmarkTile::setIcon(const QImage& icon, bool fades)
{
    m_iconFade.stop();
    // Taken before m_icon is overwritten. With a fade, a tile that had no icon stores a null
    // image, which differs from nullopt: the first means fade from the globe, the second means
    // nothing to fade from.
    m_previousIcon = fades ? std::optional<QImage>(m_icon.value_or(QImage())) : std::nullopt;
    m_icon = icon;
    if (fades)
        m_iconFade.start();
    update();
}

void BookmarkTile::setLook(StartPageReveal::TileLook look)
{
    if (look == m_look)
        return;
    m_look = look;
    update();
}

QSize BookmarkTile::sizeHint() const
{
    return {squareSide, squareSide + titleSpacing + QFontMetrics(bookmarkTitleFont()).height()};
}

QRect BookmarkTile::squareRect() const
{
    return {(width() - squareSide) / 2, 0, squareSide, squareSide};
}

void BookmarkTile::paintEvent(QPaintEvent*)
{
    if (m_look.opacity <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(m_look.opacity);
    const QPointF centre = QRectF(rect()).center();
    // Moving the centre to the origin and back makes the tile scale about its middle instead of
    // its top left corner.
    painter.translate(centre);
    painter.scale(m_look.scale, m_look.scale);
    painter.translate(-centre);

    const QRectF square = squareRect();
    const double fade = m_iconFade.state() == QAbstractAnimation::Running ? m_iconFade.currentValue().toDouble() : 1.0;
    if (m_previousIcon && fade < 1) {
        // An empty earlier icon stands for the globe.
        paintSquare(painter, square, m_previousIcon->isNull() ? std::nullopt : m_previousIcon);
        // The old square stays at the look's full opacity and the new one covers it. With a look
        // of 0.5 and a fade of 0.4 the new square is drawn at 0.2, and the opacity is set back
        // before the title.
        painter.setOpacity(m_look.opacity * fade);
    }
    paintSquare(painter, square, m_icon);
    painter.setOpacity(m_look.opacity);

    painter.setFont(bookmarkTitleFont());
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect titleRect(0, squareSide + titleSpacing, width(), QFontMetrics(bookmarkTitleFont()).height());
    const QString title = QFontMetrics(bookmarkTitleFont()).elidedText(m_bookmark.title, Qt::ElideRight, width());
    painter.drawText(titleRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, title);
}

void BookmarkTile::paintSquare(QPainter& painter, const QRectF& square, const std::optional<QImage>& icon) const
{
    const QPainterPath shape = ContinuousRoundedRect::path(square, cornerRadius);
    painter.save();
    painter.setClipPath(shape);
    // The longer side decides, so a 128 by 64 icon fills the square and is stretched to it, while
    // a 48 by 48 one is drawn at 32 by 32 over the grey.
    const bool fills = icon && std::max(icon->width(), icon->height()) >= fillingIconPixels;
    if (fills) {
        painter.drawImage(square, *icon);
    } else {
        painter.fillRect(square, HierarchicalColor::quaternary(palette()));
        const QPointF middle = square.center();
        if (icon) {
            const QRectF small(middle.x() - smallIconSide / 2.0, middle.y() - smallIconSide / 2.0, smallIconSide, smallIconSide);
            painter.drawImage(small, *icon);
        } else {
            const QColor secondary = palette().color(QPalette::PlaceholderText);
            const QPixmap globe = SystemSymbols::icon(QStringLiteral("globe"), secondary).pixmap(globeSide, globeSide);
            painter.drawPixmap(QPointF(middle.x() - globeSide / 2.0, middle.y() - globeSide / 2.0), globe);
        }
    }
    // Ends the clip, which would otherwise cut into the outline.
    painter.restore();
    QPen edge(HierarchicalColor::tertiary(palette()), 0.5);
    painter.setPen(edge);
    painter.setBrush(Qt::NoBrush);
    // A quarter in on each side, half the pen's width, keeps the whole line inside the square.
    painter.drawPath(ContinuousRoundedRect::path(square.adjusted(0.25, 0.25, -0.25, -0.25), cornerRadius));
}

} // namespace vosk
