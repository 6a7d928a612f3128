#pragma once

#include <QString>

class QMessageBox;
class QWidget;

namespace vosk {

// A window-modal message box over the parent, not yet open, that deletes
// itself once closed. Its title stays in the window's title and leads the
// text, as the desktop's message boxes show no title of their own inside.
// Every text shows as typed, never read as markup.
QMessageBox* makePlainMessageBox(QWidget* parent, const QString& title, const QString& message);

// The box's informative text, shown as typed: it often comes from outside.
void setPlainInformativeText(QMessageBox* box, const QString& text);

} // namespace vosk
