#pragma once

class QWidget;

namespace vosk {

// Brings every layout under the widget up to date now, innermost first, as
// the layout requests waiting in the event queue would one turn after
// another: a size asked for right after a change (a part shown or hidden, a
// new text) then counts the change at every level, not only the lowest.
// Hidden widgets are left alone. GUI thread only.
void settleLayouts(QWidget* root);

} // namespace vosk
