#pragma once

class QWidget;

namespace vosk {

// Makes screen readers meet the widget as a heading: one element with the
// heading role, read by its accessible name or, for a label without one, by
// its text. A heading made of several labels reads once, as a whole.
void markAsHeading(QWidget* widget);

} // namespace vosk
