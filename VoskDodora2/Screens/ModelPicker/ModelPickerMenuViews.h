#pragma once

#include "Screens/ModelPicker/ModelPickerPanelActions.h"

#include <QString>

#include <functional>

class QWidget;

namespace vosk {

// The views the composer's model menu shows but does not build: the model
// picker panel and the accounts sheet. The application supplies them; a
// menu without a panel opens nothing.
struct ModelPickerMenuViews {
    // The panel for the chat, with what its choices do and whether a
    // product-account sign-in runs; the popover that shows it owns it. A
    // panel with a slot setSigningInToVosk(bool) hears when that changes,
    // and one with a signal dismissRequested() closes the popover with it.
    using MakePanel =
        std::function<QWidget*(const QString& chatID, ModelPickerPanelActions actions, bool isSigningInToVosk)>;
    // Opens the accounts sheet over the window of the given widget.
    using OpenAccountsSheet = std::function<void(QWidget* parent)>;

    MakePanel makePanel;
    OpenAccountsSheet openAccountsSheet;
};

} // namespace vosk
