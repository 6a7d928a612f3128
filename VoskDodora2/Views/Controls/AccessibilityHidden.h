#pragma once

class QWidget;

namespace vosk {

// Tells assistive technology that a widget and all it holds are not there:
// a picture beside a text that already says everything.
void hideFromAccessibility(QWidget* widget);
// Whether assistive technology is told the widget is not there.
bool isHiddenFromAccessibility(QWidget* widget);

} // namespace vosk
