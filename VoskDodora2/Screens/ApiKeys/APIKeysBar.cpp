/*
 * Paints a clickable capsule with a key symbol, a count text and a chevron, and reports a click to
 * analytics before running the open callback. The text is made once from the count in the
 * constructor, then measured by sizeHint() and cut to fit by paintEvent(). The widget's own font
 * serves for both, so measured and drawn widths match.
 */
#include "Screens/ApiKeys/APIKeysBar.h"

#include "Screens/AllowanceBars/AllowanceBarDrawing.h"
#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Views/Style/NoltTint.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vosk {

APIKeysBar::APIKeysBar(qint64 pendingCount, std::function<void()> onOpen, QWidget* parent)
    : QAbstractButton(parent)
    , m_pendingCount(pendingCount)
    , m_onOpen(std::move(onOpen))
{
    setFont(TextStyles::font(TextStyle::Subheadline));
    setText(countText(pendingCount));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMaximumWidth(maximumBarWidth);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(text());
    setAccessibleDescription(tr("Enter the keys the app needs"));
    connect(this, &QAbstractButton::clicked, this, [this] {
        ProductAnalyticsManager::capture(
            AnalyticsEvent::apiKeysOpened, {{QStringLiteral("pending_count"), m_pendingCount}});
        // An empty std::function throws when called, so a bar without a callback just records the
        // click.
        if (m_onOpen)
            m_onOpen();
    });
}

// Just the count 1 has the singular form: 0 gives "0 API keys to enter" and 5 gives "5 API keys to
// enter".
QString APIKeysBar::countText(qint64 pendingCount)
{
    if (pendingCount == 1)
        return tr("1 API key to enter");
    return tr("%1 API keys to enter").arg(pendingCount);
}

QFont APIKeysBar::chevronFont() const
{
    QFont chevron = TextStyles::font(TextStyle::Caption);
    chevron.setWeight(QFont::DemiBold);
    return chevron;
}

QSize APIKeysBar::sizeHint() const
{
    const int chevron = QFontMetrics(chevronFont()).height();
    // The paddings, symbol, spacings and spacer add up to 80, so a text of 150 and a chevron of 14
    // ask for 244. The cap of 680 applies after that.
    const int width = horizontalPadding + symbolSide + spacing + fontMetrics().horizontalAdvance(text()) + spacing
        + minimumSpacer + spacing + chevron + horizontalPadding;
    return {std::min(maximumBarWidth, width), std::max(minimumHeight, fontMetrics().height() + 16)};
}

QSize APIKeysBar::minimumSizeHint() const
{
    // The text adds nothing here, as painting shortens it to the room there is.
    return {2 * horizontalPadding + symbolSide + 3 * spacing + minimumSpacer, sizeHint().height()};
}

void APIKeysBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    AllowanceBarDrawing::paintCapsule(painter, QRectF(rect()), palette());
    const int middle = height() / 2;
    const QRect key(horizontalPadding, middle - symbolSide / 2, symbolSide, symbolSide);
    SystemSymbols::icon(QStringLiteral("key.fill"), NoltTint::shared().tintColor(palette())).paint(&painter, key);

    const int chevronSide = QFontMetrics(chevronFont()).height();
    const QRect chevron(width() - horizontalPadding - chevronSide, middle - chevronSide / 2, chevronSide, chevronSide);
    // The symbol is drawn 3 pixels inside its square on each side, so a square of 14 holds a
    // chevron of 8.
    SystemSymbols::icon(QStringLiteral("chevron.right"), standardColor(StandardColor::secondary, palette()))
        .paint(&painter, chevron.adjusted(3, 3, -3, -3));

    // QRect::right() is the last pixel inside, hence the + 1: the key covers 16 to 31, so the text
    // starts at 31 + 1 + 8 = 40. A very narrow bar gives the label a width of 0, not a negative
    // one.
    const QRect label(
        key.right() + 1 + spacing, 0, std::max(0, chevron.left() - spacing - minimumSpacer - key.right()), height());
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(label, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
        fontMetrics().elidedText(text(), Qt::ElideRight, label.width()));
}

// The radius is half the height, 22 at a height of 44, so the corners of the widget's rectangle
// outside the curve don't count as the button.
bool APIKeysBar::hitButton(const QPoint& position) const
{
    // The whole capsule takes clicks, its rounded ends included.
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    return capsule.contains(position);
}

} // namespace vosk
