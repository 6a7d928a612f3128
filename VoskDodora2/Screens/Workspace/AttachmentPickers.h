#pragma once

#include <QStringList>

#include <functional>

class QWidget;

namespace vosk {

// The pickers the attachment menu opens over a window. Each picker opens
// without blocking and answers once with the chosen files' paths, empty
// when the person cancelled. The workspace has the desktop's file dialogs
// (FileDialogAttachmentPickers); tests give their own.
class AttachmentPickers {
public:
    using Picked = std::function<void(QStringList paths)>;

    virtual ~AttachmentPickers() = default;

    // Image files, at most `most` of them.
    virtual void pickImages(QWidget* window, int most, Picked picked) = 0;
    // PDF and plain-text files, several at once.
    virtual void pickFiles(QWidget* window, Picked picked) = 0;
};

} // namespace vosk
