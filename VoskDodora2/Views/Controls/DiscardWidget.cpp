/*
 * Hides the widget before queueing its deletion, as deleteLater alone leaves it visible; null is
 * ignored.
 */
#include "Views/Controls/DiscardWidget.h"

namespace vosk {

void discardWidget(QWidget* widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->deleteLater();
}

} // namespace vosk
