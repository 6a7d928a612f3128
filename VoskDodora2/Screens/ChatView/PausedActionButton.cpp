/*
 * Paints a push button by hand: the constructor stores the title as the button's own text, and
 * sizeHint and paintEvent both measure that text in labelFont, so the hinted width matches what is
 * drawn.
 */
#include "Screens/ChatView/PausedActionButton.h"

#include "Views/Style/ColorScheme.h"
#include "Views/Style/GlassPanel.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace vosk {
namespace {

constexpr int glyphGap = 6;

} // namespace

PausedActionButton::PausedActionButton(const QString& title, const QString& symbolName,
                                       const QString& accessibleDescription, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbolName(symbolName)
{
    setText(title);
    setAccessibleName(title);
    setAccessibleDescription(accessibleDescription);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the button but a click does not focus it, so the keyboard focus stays where it
    // was.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QFont PausedActionButton::labelFont() const
{
    QFont font = TextStyles::font(TextStyle::Subheadline);
    font.setWeight(QFont::DemiBold);
    return font;
}

QSize PausedActionButton::sizeHint() const
{
    const QFontMetrics metrics(labelFont());
    // The glyph is a square as high as the text line. The last term leaves half the button's
    // height at each end, where the capsule curves: an 18 high line and a 60 wide title give 18 +
    // 6 + 60 + 42 = 126.
    return {metrics.height() + glyphGap + metrics.horizontalAdvance(text()) + 2 * buttonHeight / 2, buttonHeight};
}

void PausedActionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    GlassPanel::paint(painter, GlassPanel::capsule(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5)),
                      colorSchemeOf(palette()), isDown());
    const QFont font = labelFont();
    const QFontMetrics metrics(font);
    const int side = metrics.height();
    const int textWidth = metrics.horizontalAdvance(text());
    // Glyph, gap and title are centred as one block: in a width of 200, an 84 wide block starts at
    // 58 and, with an 18 wide glyph, its title at 82.
    const int left = (width() - (side + glyphGap + textWidth)) / 2;
    const QColor colour = palette().color(QPalette::WindowText);
    SystemSymbols::icon(m_symbolName, colour).paint(&painter, QRect(left, (height() - side) / 2, side, side));
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QRect(left + side + glyphGap, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     text());
}

} // namespace vosk
