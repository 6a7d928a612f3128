/*
 * Sets both roles in a copy of the widget's palette, since labels draw with WindowText and text
 * views with Text.
 */
#include "Views/Style/TextColor.h"

#include <QPalette>
#include <QWidget>

namespace vosk {

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

} // namespace vosk
