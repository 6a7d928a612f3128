#include "Screens/HostWindow/HostWindow.h"

#include <QWidget>

namespace vosk {

HostWindow* HostWindow::holding(const QWidget* widget)
{
    // A window part-way through its destruction is a plain widget again, so
    // it holds no screen any more.
    return widget ? dynamic_cast<HostWindow*>(widget->window()) : nullptr;
}

std::optional<QString> HostWindow::sceneIDHolding(const QWidget* widget)
{
    const HostWindow* window = holding(widget);
    return window ? std::optional(window->sceneID()) : std::nullopt;
}

} // namespace vosk
