/*
 * Runs both pickers through open(), which differ only in title, filters and limit. The answer
 * comes later, from the dialog's finished signal: the chosen paths, or an empty list on cancel.
 */
#include "Screens/Workspace/FileDialogAttachmentPickers.h"

#include <QFileDialog>
#include <QImageReader>

namespace vosk {

QStringList FileDialogAttachmentPickers::imageNameFilters()
{
    QStringList patterns;
    // Formats become wildcards in a single filter: png and jpg give "Images (*.png *.jpg)".
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(format));
    return {QObject::tr("Images (%1)").arg(patterns.join(u' '))};
}

QStringList FileDialogAttachmentPickers::documentNameFilters()
{
    return {QObject::tr("PDF and text files (*.pdf *.txt *.text *.md *.markdown *.csv *.log)")};
}

void FileDialogAttachmentPickers::pickImages(QWidget* window, int most, Picked picked)
{
    open(window, QObject::tr("Choose Photos"), imageNameFilters(), most, std::move(picked));
}

void FileDialogAttachmentPickers::pickFiles(QWidget* window, Picked picked)
{
    // A negative limit means no limit; zero would cut the answer to nothing.
    open(window, QObject::tr("Choose Files"), documentNameFilters(), -1, std::move(picked));
}

void FileDialogAttachmentPickers::open(QWidget* window, const QString& title, const QStringList& filters, int most,
                                       Picked picked)
{
    // Rejecting emits finished at once, so the earlier caller gets its empty answer before the new
    // dialog is made.
    if (m_dialog)
        m_dialog->reject();
    auto* dialog = new QFileDialog(window, title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilters(filters);
    // A dialog answers once: with the files chosen, or with none when cancelled.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, most, picked](int result) {
        QStringList paths = result == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
        // Extra choices are dropped from the end: with a limit of 3 and 5 files chosen, the first
        // 3 are handed over.
        if (most >= 0 && paths.size() > most)
            paths = paths.first(most);
        if (picked)
            picked(paths);
    });
    m_dialog = dialog;
    dialog->open();
}

} // namespace vosk
