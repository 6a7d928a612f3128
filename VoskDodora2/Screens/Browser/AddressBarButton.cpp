#include "Screens/Browser/AddressBarButton.h"

#include "Core/Browser/ChromeSpring.h"
#include "Views/Style/ColorScheme.h"
#include "Views/Style/GlassPanel.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vosk {

namespace {

constexpr double disabledOpacity = 0.4;

} // namespace

AddressBarButton::AddressBarButton(QString symbolName, QString accessibleName, int side, bool hasGlass, bool isSecondary,
                                   double hiddenScale, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbolName(std::move(symbolName))
    , m_side(side)
    , m_hasGlass(hasGlass)
    , m_isSecondary(isSecondary)
    , m_hiddenScale(hiddenScale)
    , m_transition(interfaceSpring.response, interfaceSpring.dampingFraction)
{
    setAccessibleName(accessibleName);
    setFixedSize(side, side);
    setFocusPolicy(Qt::TabFocus);
    connect(&m_transition, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_presence = value.toDouble();
        update();
    });
    connect(&m_transition, &QAbstractAnimation::finished, this, [this] {
        if (!m_isShown)
            hide();
    });
}

void AddressBarButton::setShown(bool shown)
{
    if (shown == m_isShown)
        return;
    m_isShown = shown;
    m_transition.stop();
    // A button on its way out takes no more presses.
    setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
    if (!window()->isVisible()) {
        // Nobody sees the change: no transition.
        m_presence = shown ? 1 : 0;
        setVisible(shown);
        return;
    }
    if (shown)
        show();
    m_transition.setStartValue(m_presence);
    m_transition.setEndValue(shown ? 1.0 : 0.0);
    m_transition.start();
}

void AddressBarButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double presence = std::clamp(m_presence, 0.0, 1.0);
    painter.setOpacity((isEnabled() ? 1 : disabledOpacity) * presence);
    const double scale = m_hiddenScale + (1 - m_hiddenScale) * m_presence;
    const QPointF centre = QRectF(rect()).center();
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);
    const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_hasGlass) {
        QPainterPath disc;
        disc.addEllipse(circle);
        GlassPanel::paint(painter, disc, colorSchemeOf(palette()), isDown());
    }
    const QColor color = palette().color(m_isSecondary ? QPalette::PlaceholderText : QPalette::WindowText);
    const int symbolSide = QFontMetrics(TextStyles::font(TextStyle::Body)).height();
    const QPixmap symbol = SystemSymbols::icon(m_symbolName, color).pixmap(symbolSide, symbolSide);
    painter.drawPixmap(QPointF((width() - symbolSide) / 2.0, (height() - symbolSide) / 2.0), symbol);
}

bool AddressBarButton::hitButton(const QPoint& position) const
{
    const QPointF offset = QPointF(position) - QRectF(rect()).center();
    const double radius = m_side / 2.0;
    return offset.x() * offset.x() + offset.y() * offset.y() <= radius * radius;
}

} // namespace vosk
