/*
 * Sums the layout's own size hint and the widget's contents margins, falling back to the plain
 * widget's hint while no layout is set.
 */
#include "Screens/Transcript/StackedHintWidget.h"

#include <QLayout>

namespace vosk {

StackedHintWidget::StackedHintWidget(QWidget* parent)
    : QWidget(parent)
{
}

QSize StackedHintWidget::sizeHint() const
{
    const QLayout* parts = layout();
    if (!parts)
        return QWidget::sizeHint();
    const QMargins margins = contentsMargins();
    return parts->sizeHint() + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

} // namespace vosk
