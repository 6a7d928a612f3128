#include "Screens/WorkspaceRuntime/RuntimeRowCircleButton.h"

#include "Views/Controls/SmallProgressIndicator.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QLocale>
#include <QPainter>
#include <QPainterPath>

namespace vosk {

namespace {

constexpr int symbolSide = 20;
constexpr int badgeSide = 20;
constexpr int badgePadding = 5;
constexpr double tintOpacity = 0.22;

QRectF faceRect(const QRect& bounds)
{
    const double inset = (bounds.width() - RuntimeRowCircleButton::faceSide) / 2.0;
    return QRectF(bounds).adjusted(inset, inset, -inset, -inset);
}

} // namespace

RuntimeRowCircleButton::RuntimeRowCircleButton(const QString& title, const QString& systemImage, QWidget* parent)
    : QAbstractButton(parent)
    , m_systemImage(systemImage)
    , m_ring(new SmallProgressIndicator(this))
{
    setAccessibleName(title);
    setToolTip(title);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(side, side);
    m_ring->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_ring->hide();
    placeRing();
}

void RuntimeRowCircleButton::setBusy(bool busy)
{
    if (busy == m_isBusy)
        return;
    m_isBusy = busy;
    m_ring->setVisible(busy);
    update();
}

void RuntimeRowCircleButton::setBadge(int count)
{
    if (count == m_badge)
        return;
    m_badge = count;
    setAccessibleDescription(showsBadge() ? tr("%1 attached").arg(count) : QString());
    update();
}

QSize RuntimeRowCircleButton::sizeHint() const
{
    return {side, side};
}

bool RuntimeRowCircleButton::hitButton(const QPoint& position) const
{
    QPainterPath circle;
    circle.addEllipse(faceRect(rect()));
    return circle.contains(position);
}

void RuntimeRowCircleButton::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    placeRing();
}

void RuntimeRowCircleButton::placeRing()
{
    QRect ring(QPoint(), m_ring->sizeHint().expandedTo(QSize(SmallProgressIndicator::side, SmallProgressIndicator::side)));
    ring.moveCenter(rect().center());
    m_ring->setGeometry(ring);
}

void RuntimeRowCircleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face = faceRect(rect());
    QColor glass = palette().color(QPalette::Button);
    if (m_isBusy) {
        QColor orange = standardColor(StandardColor::orange, palette());
        orange.setAlphaF(tintOpacity);
        painter.setBrush(glass);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(face);
        glass = orange;
    }
    painter.setBrush(glass);
    painter.setPen(QPen(palette().color(QPalette::Mid), 0.5));
    painter.drawEllipse(face);

    QRect symbol(0, 0, symbolSide, symbolSide);
    symbol.moveCenter(face.center().toPoint());
    SystemSymbols::icon(m_systemImage).paint(&painter, symbol);

    if (!showsBadge())
        return;
    QFont font = painter.font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 0.8);
    painter.setFont(font);
    const QString count = QLocale().toString(m_badge);
    const int width = std::max(badgeSide, painter.fontMetrics().horizontalAdvance(count) + 2 * badgePadding);
    const QRectF badge(face.right() + 2 - width, face.top() - 2, width, badgeSide);
    painter.setPen(Qt::NoPen);
    painter.setBrush(standardColor(StandardColor::red, palette()));
    painter.drawRoundedRect(badge, badgeSide / 2.0, badgeSide / 2.0);
    painter.setPen(Qt::white);
    painter.drawText(badge, Qt::AlignCenter, count);
}

} // namespace vosk
