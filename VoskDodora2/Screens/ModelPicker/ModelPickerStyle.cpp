/*
 * Answers each colour request from the palette of the widget passed in and builds each font from
 * the shared text styles. Nothing is kept here, so a caller that asks again while painting follows
 * a palette change.
 */
#include "Screens/ModelPicker/ModelPickerStyle.h"

#include "Views/Style/NoltTint.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"

#include <QPainter>
#include <QWidget>

namespace vosk::ModelPickerStyle {

QColor primary(const QWidget* widget)
{
    return widget->palette().color(QPalette::WindowText);
}

QColor secondary(const QWidget* widget)
{
    return standardColor(StandardColor::secondary, widget->palette());
}

QColor tertiary(const QWidget* widget)
{
    return widget->palette().color(QPalette::PlaceholderText);
}

QColor destructive(const QWidget* widget)
{
    return standardColor(StandardColor::red, widget->palette());
}

QColor tint(const QWidget* widget)
{
    return NoltTint::shared().tintColor(widget->palette());
}

void drawKeyboardFocus(QPainter& painter, const QWidget* row)
{
    // Qt sets this attribute on the window when the focus moves by keyboard, so a row focused by a
    // click gets no wash.
    if (!row->hasFocus() || !row->window()->testAttribute(Qt::WA_KeyboardFocusChange))
        return;
    QColor focus = tint(row);
    // This replaces the tint's own alpha rather than scaling it.
    focus.setAlphaF(0.15);
    painter.fillRect(row->rect(), focus);
}

QFont body()
{
    return TextStyles::font(TextStyle::Subheadline);
}

QFont body(QFont::Weight weight)
{
    QFont font = body();
    font.setWeight(weight);
    return font;
}

QFont caption(QFont::Weight weight)
{
    QFont font = TextStyles::font(TextStyle::Caption);
    font.setWeight(weight);
    return font;
}

QFont footnote(QFont::Weight weight)
{
    QFont font = TextStyles::font(TextStyle::Footnote);
    font.setWeight(weight);
    return font;
}

} // namespace vosk::ModelPickerStyle
