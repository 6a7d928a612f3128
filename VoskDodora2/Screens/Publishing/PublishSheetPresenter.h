#pragma once

#include "Core/Repositories/ScopedRepository.h"
#include "Screens/Publishing/PublishSheet.h"

class QWidget;

// Opens a repository's publish sheet over a window, on the repository's one
// shared publish model.
namespace vosk::PublishSheetPresenter {

// The sheet, not yet open, over the window's top-level window.
PublishSheet* make(const ScopedRepository& repository, bool reusesUnchangedPreview, PublishSheet::AskAgent onAskAgent,
                   QWidget* window);

// Makes the sheet and opens it window-modally; it deletes itself once closed.
PublishSheet* present(const ScopedRepository& repository, bool reusesUnchangedPreview,
                      PublishSheet::AskAgent onAskAgent, QWidget* window);

} // namespace vosk::PublishSheetPresenter
