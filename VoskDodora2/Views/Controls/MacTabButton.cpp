/*
 * Draws a tab from its item and its selected flag, and describes it to accessibility through an
 * interface of its own. The geometry hangs on symbolFrame, which centres the symbol and caption as
 * one stack; the caption and the badge are placed from it. setItem and setSelected ask for a
 * repaint only when something differs. A click leaves the selected flag alone: whoever listens to
 * the button calls setSelected.
 */
#include "Views/Controls/MacTabButton.h"

#include "Views/Controls/AccessibleFactoryTargets.h"

#include "Views/Style/NoltTint.h"
#include "Views/Style/GlassPanel.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace vosk {
namespace {

// The square the layout reserves for the symbol. The icon is drawn centred in it at tabSymbolSide,
// which leaves 1 on each side.
constexpr double symbolFrameHeight = 19;
constexpr double tabSymbolSide = 17;
constexpr double stackSpacing = 1;
constexpr int captionPixelSize = 9;
constexpr int badgePixelSize = 10;
// Applies to width and height alike, so a short count gets a badge no narrower than this.
constexpr double badgeMinimumSide = 15;
constexpr double badgeSidePadding = 4;
constexpr double badgeTrailingShift = 9;
constexpr double badgeUpwardShift = 5;

// A page tab named by its title, whose value is its badge count.
class MacTabButtonAccessible final : public QAccessibleWidget {
public:
    explicit MacTabButtonAccessible(MacTabButton* button)
        : QAccessibleWidget(button, QAccessible::PageTab)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        const auto* button = static_cast<const MacTabButton*>(widget());
        switch (kind) {
        case QAccessible::Name:
            return button->item().title;
        case QAccessible::Value:
            return MacTabButton::badgeText(button->item().badge).value_or(QString());
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = static_cast<const MacTabButton*>(widget())->isSelected();
        return state;
    }

    // Pressing is the one action offered. doAction runs it through click(), so it reaches the same
    // clicked signal as the mouse.
    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& name) override
    {
        if (name == pressAction())
            static_cast<MacTabButton*>(widget())->click();
    }
};

// Qt asks the installed factories about objects of many classes; null leaves the object to the
// others.
QAccessibleInterface* accessibleTab(const QString& className, QObject* object)
{
    if (auto* button = askedAboutClass<MacTabButton>(className, object))
        return new MacTabButtonAccessible(button);
    return nullptr;
}

} // namespace

std::optional<QString> MacTabButton::badgeText(int badge)
{
    if (badge < 1)
        return std::nullopt;
    return QString::number(badge);
}

QString MacTabButton::filledSymbol(const QString& systemImage)
{
    const QString filled = systemImage + QStringLiteral(".fill");
    // For "tray" this asks for "tray.fill" and falls back to "tray" when that name only yields a
    // placeholder.
    return SystemSymbols::isPlaceholder(filled) ? systemImage : filled;
}

MacTabButton::MacTabButton(Item item, QWidget* parent)
    : QAbstractButton(parent)
    , m_item(std::move(item))
{
    // A function-local static runs its initializer once, so the factory is installed with the
    // first button and not again with later ones.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleTab);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setFixedSize(tabWidth, tabHeight);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(m_item.title);
    // The tint shows only in a selected tab, so the others need no repaint.
    connect(&NoltTint::shared(), &NoltTint::flavorChanged, this, [this] {
        if (m_isSelected)
            update();
    });
}

void MacTabButton::setItem(Item item)
{
    if (item == m_item)
        return;
    m_item = std::move(item);
    setAccessibleName(m_item.title);
    update();
}

void MacTabButton::setSelected(bool isSelected)
{
    if (isSelected == m_isSelected)
        return;
    m_isSelected = isSelected;
    update();
    // The event names which state changed, not its new value, so the flag is true for deselecting
    // too. The value is read from state(), which is why m_isSelected is set before the event goes
    // out.
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

QColor MacTabButton::foreground() const
{
    return m_isSelected ? NoltTint::shared().tintColor(palette()) : palette().color(QPalette::WindowText);
}

QFont MacTabButton::captionFont() const
{
    QFont caption = font();
    caption.setPixelSize(captionPixelSize);
    caption.setWeight(QFont::DemiBold);
    return caption;
}

// The app's fonts draw digits at one width, so counts do not jiggle.
QFont MacTabButton::badgeFont() const
{
    QFont badge = font();
    badge.setPixelSize(badgePixelSize);
    badge.setWeight(QFont::DemiBold);
    return badge;
}

QRectF MacTabButton::symbolFrame() const
{
    // With a caption 11 high the stack is 19 + 1 + 11 = 31, so the symbol's frame starts at (40 -
    // 31) / 2 = 4.5 from the top and at (76 - 19) / 2 = 28.5 from the left.
    const double stackHeight = symbolFrameHeight + stackSpacing + QFontMetricsF(captionFont()).height();
    return {(tabWidth - symbolFrameHeight) / 2, (tabHeight - stackHeight) / 2, symbolFrameHeight, symbolFrameHeight};
}

std::optional<QRectF> MacTabButton::badgeFrame() const
{
    const std::optional<QString> text = badgeText(m_item.badge);
    if (!text)
        return std::nullopt;
    const QFontMetricsF metrics(badgeFont());
    const QSizeF size(std::max(badgeMinimumSide, metrics.horizontalAdvance(*text) + 2 * badgeSidePadding),
                      std::max(badgeMinimumSide, metrics.height()));
    const QRectF symbol = symbolFrame();
    // The badge hangs from its top right corner, so a longer count grows to the left. The symbol
    // ends at 47.5 and the badge at 56.5: text 6 wide needs 14, gets the minimum 15 and starts at
    // 41.5; text 12 wide takes 20 and starts at 36.5.
    const QPointF topTrailing(symbol.right() + badgeTrailingShift, symbol.top() - badgeUpwardShift);
    return QRectF(topTrailing - QPointF(size.width(), 0), size);
}

QSize MacTabButton::sizeHint() const
{
    return {tabWidth, tabHeight};
}

bool MacTabButton::hitButton(const QPoint& position) const
{
    // Tests the centre of the pixel, hence the half added. Presses in the corners outside the
    // capsule do not count as hits.
    return GlassPanel::capsule(QRectF(rect())).contains(QPointF(position) + QPointF(0.5, 0.5));
}

void MacTabButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = foreground();

    const QRectF symbol = symbolFrame();
    // Widened to whole pixels when drawn: 29.5 to 46.5 across becomes 29 to 47.
    const QRectF icon(symbol.center() - QPointF(tabSymbolSide / 2, tabSymbolSide / 2), QSizeF(tabSymbolSide, tabSymbolSide));
    SystemSymbols::icon(filledSymbol(m_item.systemImage), color).paint(&painter, icon.toAlignedRect());

    const QFont caption = captionFont();
    const QFontMetricsF captionMetrics(caption);
    const QRectF captionFrame(0, symbol.bottom() + stackSpacing, tabWidth, captionMetrics.height());
    painter.setFont(caption);
    painter.setPen(color);
    // One line: a long title ends in an ellipsis within the frame.
    painter.drawText(captionFrame, Qt::AlignCenter | Qt::TextSingleLine, captionMetrics.elidedText(m_item.title, Qt::ElideRight, tabWidth));

    // Drawn after the symbol, which it overlaps. A frame exists only when badgeText gives a text,
    // so the text can be dereferenced below.
    if (const std::optional<QRectF> badge = badgeFrame()) {
        painter.fillPath(GlassPanel::capsule(*badge), standardColor(StandardColor::red, palette()));
        painter.setFont(badgeFont());
        painter.setPen(Qt::white);
        painter.drawText(*badge, Qt::AlignCenter | Qt::TextSingleLine, *badgeText(m_item.badge));
    }

    if (hasFocus()) {
        // The path lies 1 inside the edge and the pen reaches 0.75 to either side of it, so the
        // ring is not clipped.
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(GlassPanel::capsule(QRectF(rect()).adjusted(1, 1, -1, -1)));
    }
}

} // namespace vosk
