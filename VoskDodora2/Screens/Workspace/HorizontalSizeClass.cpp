/*
 * Measures the widget's top-level window, not the widget itself; exactly 700 is regular.
 */
#include "Screens/Workspace/HorizontalSizeClass.h"

#include <QWidget>

namespace vosk {

bool isRegularWidth(const QWidget& widget)
{
    return widget.window()->width() >= regularWidthThreshold;
}

} // namespace vosk
