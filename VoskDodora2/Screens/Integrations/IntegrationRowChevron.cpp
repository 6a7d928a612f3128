/*
 * Draws a symbol whose side is the line height of the semibold footnote font; the size hint and
 * the painting take it from the same helper, so they agree.
 */
#include "Screens/Integrations/IntegrationRowChevron.h"

#include "Views/Controls/AccessibilityHidden.h"
#include "Views/Style/HierarchicalColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QFontMetrics>
#include <QPainter>

namespace vosk {
namespace {

int chevronSide()
{
    QFont font = TextStyles::font(TextStyle::Footnote);
    font.setWeight(QFont::DemiBold);
    return QFontMetrics(font).height();
}

} // namespace

IntegrationRowChevron::IntegrationRowChevron(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    hideFromAccessibility(this);
}

QSize IntegrationRowChevron::sizeHint() const
{
    const int side = chevronSide();
    return {side, side};
}

void IntegrationRowChevron::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A widget smaller than the hint shrinks the symbol and keeps it centred: a side of 16 in a 12
    // by 20 widget is drawn 12 by 12 at (0, 4).
    const int side = std::min({chevronSide(), width(), height()});
    const QRect symbol((width() - side) / 2, (height() - side) / 2, side, side);
    SystemSymbols::icon(symbolName, HierarchicalColor::tertiary(palette())).paint(&painter, symbol);
}

} // namespace vosk
