/*
 * Opens a window-modal file dialog and returns at once; the choice reaches the caller later
 * through the answer callback, as an empty list when nothing was chosen. The dialog is deleted
 * after it finishes.
 */
#include "Screens/Projects/DialogFilePicker.h"

#include <QDir>
#include <QFileDialog>

namespace vosk {

std::shared_ptr<ProjectFilePicker> ProjectFilePicker::dialogs()
{
    return std::make_shared<DialogFilePicker>();
}

void DialogFilePicker::pick(QWidget* parent, const Request& request, Answer answer)
{
    auto* dialog = new QFileDialog(parent ? parent->window() : nullptr, request.title);
    dialog->setWindowModality(Qt::WindowModal);
    if (request.selection == Selection::oneFolder) {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog->setFileMode(QFileDialog::ExistingFiles);
    }
    // Never the program's working folder.
    dialog->setDirectory(request.startFolder.value_or(QDir::homePath()));
    // Shared by both handlers: filesSelected sets it before finished runs, so an accepted choice
    // is not followed by a second, empty answer.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog, [answer, answered](const QStringList& paths) {
        *answered = true;
        answer(paths);
    });
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, answer, answered] {
        if (!*answered)
            answer({});
        dialog->deleteLater();
    });
    dialog->open();
}

} // namespace vosk
