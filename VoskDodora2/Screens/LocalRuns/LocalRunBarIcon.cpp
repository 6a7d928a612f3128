/*
 * Paints the rounded tile and the warning triangle itself and leaves the spinner to a child widget
 * centred on the tile. setIcon keeps the two in step by showing or hiding the child and asking for
 * a repaint, in which paintEvent draws the triangle only in the warning state.
 */
#include "Screens/LocalRuns/LocalRunBarIcon.h"

#include "Views/Controls/AccessibilityHidden.h"
#include "Views/Controls/SmallProgressIndicator.h"
#include "Views/Style/ContinuousRoundedRect.h"
#include "Views/Style/HierarchicalColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QFontMetrics>
#include <QPainter>

namespace vosk {

namespace {

const QString warningSymbol = QStringLiteral("exclamationmark.triangle");

} // namespace

LocalRunBarIcon::LocalRunBarIcon(QWidget* parent)
    : QWidget(parent)
    , m_spinner(new SmallProgressIndicator(this))
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const int spinnerSide = SmallProgressIndicator::side;
    m_spinner->setGeometry((side - spinnerSide) / 2, (side - spinnerSide) / 2, spinnerSide, spinnerSide);
    // Matches the initial warning icon. setIcon returns early for an unchanged icon, so a first
    // call with warning would not hide the spinner, and a child not hidden explicitly appears with
    // its parent.
    m_spinner->hide();
    hideFromAccessibility(this);
}

void LocalRunBarIcon::setIcon(LocalRunBarContent::Icon icon)
{
    if (icon == m_icon)
        return;
    m_icon = icon;
    m_spinner->setVisible(icon == LocalRunBarContent::Icon::spinner);
    update();
}

void LocalRunBarIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ContinuousRoundedRect::path(QRectF(rect()), cornerRadius), HierarchicalColor::quaternary(palette()));
    if (m_icon != LocalRunBarContent::Icon::warning)
        return;
    // The triangle at the size of subheadline text.
    const int symbolSide = std::min(side, QFontMetrics(TextStyles::font(TextStyle::Subheadline)).height());
    // The symbol's side is capped at the tile's, so the offsets cannot go negative; a text height
    // of 16 puts the square at 10, 10.
    const QRect symbol((side - symbolSide) / 2, (side - symbolSide) / 2, symbolSide, symbolSide);
    SystemSymbols::icon(warningSymbol, standardColor(StandardColor::secondary, palette())).paint(&painter, symbol);
}

} // namespace vosk
