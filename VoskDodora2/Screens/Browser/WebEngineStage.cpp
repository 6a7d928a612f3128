/*
 * Builds a single 1 by 1 tool window on the first call and returns that same window from then on.
 */
#include "Screens/Browser/WebEngineStage.h"

#include <QWidget>

namespace vosk::WebEngineStage {

QWidget* window()
{
    static QWidget* const stage = [] {
        auto* widget = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        // Set before show(), which would otherwise map the window on the screen.
        widget->setAttribute(Qt::WA_DontShowOnScreen);
        widget->setAttribute(Qt::WA_TransparentForMouseEvents);
        widget->setFocusPolicy(Qt::NoFocus);
        widget->resize(1, 1);
        widget->show();
        return widget;
    }();
    return stage;
}

} // namespace vosk::WebEngineStage
