#pragma once

class QScrollArea;
class QWidget;

namespace vosk {

// The layout of a sheet whose content scrolls under a bar holding only its
// close control at the trailing end. Returns the scroll area, which owns the
// content.
QScrollArea* layOutScrollingSheet(QWidget* sheet, QWidget* content, QWidget* close);

} // namespace vosk
