/*
 * Takes its size hints from the installed layout and paints nothing.
 */
#include "Screens/Sidebar/PlainButton.h"

#include <QLayout>

namespace vosk {

PlainButton::PlainButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
}

QSize PlainButton::sizeHint() const
{
    return layout() ? layout()->sizeHint() : QSize();
}

QSize PlainButton::minimumSizeHint() const
{
    return layout() ? layout()->minimumSize() : QSize();
}

// QAbstractButton leaves this pure virtual, so even an empty body is needed.
void PlainButton::paintEvent(QPaintEvent*) { }

} // namespace vosk
