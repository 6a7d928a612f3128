#pragma once

#include "Screens/Projects/ProjectFilePicker.h"

namespace vosk {

// The add-project screens' picker as a window-modal QFileDialog opened
// without a nested event loop. A folder picker shows folders only.
class DialogFilePicker final : public ProjectFilePicker {
public:
    void pick(QWidget* parent, const Request& request, Answer answer) override;
};

} // namespace vosk
