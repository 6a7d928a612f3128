/*
 * Paints the page's picture across the whole card and a glass capsule with a symbol and a line of
 * text over it. Clicks come from the button base class, so the code here only stores state, asks
 * for repaints and draws. The capsule's place is worked out from the font in labelRect, which
 * painting uses too.
 */
#include "Screens/Browser/BrowserHandOffCard.h"

#include "Screens/Browser/PagePicturePainter.h"
#include "Views/Style/ColorScheme.h"
#include "Views/Style/GlassPanel.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QFontMetricsF>
#include <QPainter>

namespace vosk {
namespace {

const QString labelText = QStringLiteral("Showing in another window");
constexpr double horizontalPadding = 12;
constexpr double verticalPadding = 8;
constexpr double symbolGap = 6;

QFont labelFont()
{
    QFont font = TextStyles::font(TextStyle::Footnote);
    font.setWeight(QFont::Medium);
    return font;
}

} // namespace

BrowserHandOffCard::BrowserHandOffCard(QWidget* parent) : QAbstractButton(parent)
{
    setText(labelText);
    setAccessibleName(labelText);
    setAccessibleDescription(QStringLiteral("Shows the page here"));
    // The card takes no keyboard focus, so a click on it does not move the focus away from where
    // it is.
    setFocusPolicy(Qt::NoFocus);
}

void BrowserHandOffCard::setPicture(const QImage& picture)
{
    m_picture = picture;
    update();
}

void BrowserHandOffCard::setTurned(bool isTurned)
{
    if (isTurned == m_isTurned)
        return;
    m_isTurned = isTurned;
    update();
}

// Centres the capsule and sets it above the bottom edge. With a line height of 16 and a text 170
// wide, it is 24 + 16 + 6 + 170 = 216 by 32; in a card of 400 by 300 it starts at 92, 254. In a
// card narrower than the label, x is negative and both ends are cut off.
QRectF BrowserHandOffCard::labelRect() const
{
    const QFontMetricsF metrics(labelFont());
    const double symbol = metrics.height();
    const QSizeF size(horizontalPadding * 2 + symbol + symbolGap + metrics.horizontalAdvance(labelText),
                      verticalPadding * 2 + metrics.height());
    return {QPointF((width() - size.width()) / 2, height() - labelBottomInset - size.height()), size};
}

void BrowserHandOffCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PagePicturePainter::paint(painter, m_picture, rect(), palette().color(QPalette::Base), m_isTurned);

    const QRectF label = labelRect();
    GlassPanel::paint(painter, GlassPanel::capsule(label), colorSchemeOf(palette()));
    const QFontMetricsF metrics(labelFont());
    // The symbol is a square as high as the text line. This must match labelRect, which reserves
    // the same side for it.
    const double symbol = metrics.height();
    const QRectF symbolRect(label.left() + horizontalPadding, label.top() + verticalPadding, symbol, symbol);
    const QColor ink = palette().color(QPalette::WindowText);
    SystemSymbols::icon(QStringLiteral("macwindow.on.rectangle"), ink).paint(&painter, symbolRect.toRect());
    painter.setFont(labelFont());
    painter.setPen(ink);
    // The text starts after the padding, symbol and gap that labelRect counted, so a change of
    // spacing must be made in both places.
    painter.drawText(label.adjusted(horizontalPadding + symbol + symbolGap, 0, -horizontalPadding, 0),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, labelText);
}

} // namespace vosk
