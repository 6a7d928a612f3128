#pragma once

#include <QPointer>
#include <QWidget>

namespace vosk {

// Takes a widget off the screen at once and deletes it on the next turn of
// the event loop. A widget may be gone from view while Qt is still walking
// its siblings to show or hide them (from inside a show, hide, layout or
// event of its parent): deleted there, the walk would reach freed memory.
void discardWidget(QWidget* widget);

// The same, and the pointer lets go of it now.
template <typename Widget>
void discardWidget(QPointer<Widget>& widget)
{
    discardWidget(static_cast<QWidget*>(widget.data()));
    widget.clear();
}

} // namespace vosk
