#pragma once

#include <functional>

class QMessageBox;
class QWidget;

// The question asked before a ChatGPT sign-out, wherever it is offered.
namespace vosk::ChatGPTSignOutConfirmation {

// Opens the question modal in the parent's window; signOut runs only when
// the person presses Sign Out. The box deletes itself once answered.
QMessageBox* open(QWidget* parent, std::function<void()> signOut);

} // namespace vosk::ChatGPTSignOutConfirmation
