#pragma once

#include "Views/Animation/Transition.h"

class QDialog;
class QScrollArea;
class QString;
class QVBoxLayout;
class QWidget;

// The frame the publishing sheets share: a window-modal sheet of one size,
// its screen in a scroll view over a bottom bar of full-width buttons, and
// the spring a new screen fades in on.
namespace vosk::SheetFrame {

inline constexpr int width = 460;
inline constexpr int height = 440;
inline constexpr int contentPaddingX = 24;

struct Parts {
    QScrollArea* scroll = nullptr;
    // The screen's column inside the scroll view.
    QVBoxLayout* content = nullptr;
    QWidget* bar = nullptr;
    // The bar's buttons, one under another.
    QVBoxLayout* barColumn = nullptr;
};

// Makes the sheet window-modal with the title and lays the frame into it.
Parts install(QDialog& sheet, const QString& title);

Transition::Animation showingSpring();

} // namespace vosk::SheetFrame
