#pragma once

#include "Screens/Workspace/AttachmentPickers.h"

#include <QFileDialog>
#include <QPointer>

namespace vosk {

// The attachment pickers as the desktop's file dialogs, modal in their
// window and opened with open(), so nothing waits on them. One dialog at
// a time; a dialog closes without an answer when its window goes.
class FileDialogAttachmentPickers final : public AttachmentPickers {
public:
    // The names the image picker offers: every format this build can decode.
    static QStringList imageNameFilters();
    static QStringList documentNameFilters();

    void pickImages(QWidget* window, int most, Picked picked) override;
    void pickFiles(QWidget* window, Picked picked) override;

    // The dialog open now, if any.
    QFileDialog* openDialog() const { return m_dialog; }

private:
    void open(QWidget* window, const QString& title, const QStringList& filters, int most, Picked picked);

    QPointer<QFileDialog> m_dialog;
};

} // namespace vosk
