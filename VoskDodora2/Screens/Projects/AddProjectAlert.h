#pragma once

#include <QString>

class QMessageBox;
class QWidget;

namespace vosk {

// "Could Not Add Project" with the failure's sentence, shown as plain text,
// and one "OK"; window-modal over the parent's window, without a nested
// event loop. It deletes itself when closed.
QMessageBox* showAddProjectAlert(QWidget* parent, const QString& message);

} // namespace vosk
