/*
 * Empties a layout from the front until takeAt returns null.
 */
#include "Screens/Publishing/LayoutClearing.h"

#include <QLayout>
#include <QWidget>

namespace vosk {

void clearLayoutLater(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        // takeAt hands over the item; deleting it leaves its widget alive.
        delete item;
    }
}

} // namespace vosk
