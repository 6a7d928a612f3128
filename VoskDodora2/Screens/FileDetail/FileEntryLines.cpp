/*
 * Builds the small widgets of an entry row, each created under the parent passed in. The text
 * makers share one helper for font and tone, and the chevron is sized from the footnote font.
 */
#include "Screens/FileDetail/FileEntryLines.h"

#include "Screens/FileDetail/FileEntrySymbol.h"
#include "Views/Controls/MiddleElidedLabel.h"
#include "Views/Controls/AccessibilityHidden.h"
#include "Views/Controls/PlainLabel.h"
#include "Views/Style/TextColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

namespace vosk::FileEntryLines {

namespace {

constexpr int chevronWidth = 10;

void applyLook(QLabel* label, const QFont& font, Tone tone)
{
    // A primary tone sets no colour, so the label keeps the one it already has.
    label->setFont(font);
    if (tone == Tone::secondary)
        setTextColor(label, standardColor(StandardColor::secondary, label->palette()));
}

} // namespace

QFont weighted(QFont font, QFont::Weight weight)
{
    font.setWeight(weight);
    return font;
}

MiddleElidedLabel* middleElided(const QString& text, const QFont& font, Tone tone, QWidget* parent)
{
    auto* label = new MiddleElidedLabel(QString(), parent);
    applyLook(label, font, tone);
    // Elided for the font it is drawn in.
    label->setFullText(text);
    return label;
}

QLabel* plain(const QString& text, const QFont& font, Tone tone, QWidget* parent)
{
    QLabel* label = plainLabel(text, TextStyle::Body, parent);
    label->setWordWrap(false);
    // Replaces the Body font that the label was created with.
    applyLook(label, font, tone);
    return label;
}

void hideParts(QWidget* whole)
{
    // Covers just the direct children present at this call, so call it after the parts have been
    // added.
    for (QWidget* part : whole->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        hideFromAccessibility(part);
}

FileEntrySymbol* chevron(QWidget* parent)
{
    const QFont font = weighted(TextStyles::font(TextStyle::Footnote), QFont::DemiBold);
    // The mark is no taller than the font's ascent and never exceeds its frame: an ascent of 8
    // gives 8, one of 14 gives 10.
    const int side = std::min(chevronWidth, QFontMetrics(font).ascent());
    return new FileEntrySymbol(QStringLiteral("chevron.right"), FileEntrySymbol::Tone::tertiary, chevronWidth, side,
                               parent);
}

} // namespace vosk::FileEntryLines
