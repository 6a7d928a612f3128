/*
 * Sets the common button traits in one place; with Tab focus, a mouse click doesn't move the
 * focus.
 */
#include "Screens/Publishing/SheetWideButton.h"

#include <QAbstractButton>

namespace vosk {

void makeSheetWideButton(QAbstractButton& button)
{
    button.setCursor(Qt::PointingHandCursor);
    button.setFocusPolicy(Qt::TabFocus);
    button.setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

} // namespace vosk
