#pragma once

class QWidget;

namespace vosk {

// Windows at least this wide lay the sidebar out as a split row; narrower
// ones as one column that chats are pushed onto.
inline constexpr int regularWidthThreshold = 700;

// Whether the widget's window is wide enough for the split layout.
bool isRegularWidth(const QWidget& widget);

} // namespace vosk
