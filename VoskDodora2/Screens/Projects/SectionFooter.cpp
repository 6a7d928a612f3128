/*
 * Sets up a wrapping footnote label in the secondary colour, inset sideways like the form's rows
 * so that their texts line up.
 */
#include "Screens/Projects/SectionFooter.h"

#include "Screens/Projects/AddProjectFormMetrics.h"
#include "Views/Style/TextColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"

namespace vosk {

namespace FormMetrics = AddProjectFormMetrics;

SectionFooter::SectionFooter(const QString& text, QWidget* parent)
    : QLabel(parent)
{
    // A text that holds "<b>" shows those characters.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setFont(TextStyles::font(TextStyle::Footnote));
    setContentsMargins(FormMetrics::rowInsetX, 0, FormMetrics::rowInsetX, 0);
    setTextColor(this, standardColor(StandardColor::secondary, palette()));
    setText(text);
}

} // namespace vosk
