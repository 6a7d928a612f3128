/*
 * Makes labels for the tab's rows, without a parent, so the caller must place them in a layout or
 * otherwise own them.
 */
#include "Screens/Integrations/IntegrationsTabLabels.h"

#include "Views/Controls/AccessibilityHidden.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QFontMetrics>
#include <QLabel>

namespace vosk {

namespace {
constexpr int symbolFrameSide = 36;
}

QLabel* integrationsTabLine(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    return label;
}

QLabel* integrationsTabSymbol(const QString& symbolName, std::optional<QColor> tint)
{
    auto* label = new QLabel;
    // The symbol follows the title font while its frame stays fixed: a line height of 24 leaves 6
    // on each side of the 36.
    const int side = QFontMetrics(TextStyles::font(TextStyle::Title3)).height();
    label->setPixmap(SystemSymbols::icon(symbolName, tint).pixmap(side, side));
    label->setAlignment(Qt::AlignCenter);
    label->setFixedSize(symbolFrameSide, symbolFrameSide);
    // The pixmap does not tell which symbol it came from; the property keeps the name readable on
    // the label.
    label->setProperty("symbolName", symbolName);
    hideFromAccessibility(label);
    return label;
}

} // namespace vosk
