#pragma once

#include <functional>

class QWidget;

namespace vosk {

class VoskToolbarIconButton;

// The "Hide Sidebar" item at the leading end of a sidebar page's bar, which
// wide windows show and narrow ones do not.
namespace HideSidebarButton {

// toggle: none takes the item away.
void place(QWidget* page, std::function<void()> toggle);
VoskToolbarIconButton* find(QWidget* page);

} // namespace HideSidebarButton

} // namespace vosk
