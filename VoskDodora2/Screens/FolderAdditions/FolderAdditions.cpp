/*
 * Runs one addition to a folder at a time, from dialog to file work to report. Setting an addition
 * closes any open dialog and presents the matching one; its finished handler hands the input to
 * create or to a copy loop and resets the addition through closed. Success ends in reportAdded,
 * which records the event and calls onAdded, while an exception ends in fail, which records the
 * reason and shows the alert. File work runs synchronously inside the dialog's finished handler.
 */
#include "Screens/FolderAdditions/FolderAdditions.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Configuration/Vidiv.h"
#include "Core/FolderAdditions/FolderAdditionError.h"
#include "Core/FolderAdditions/FolderAdditionFiles.h"
#include "Screens/FolderAdditions/FolderItemNamePrompt.h"
#include "Foundation/UserFacingError.h"
#include "Core/Backend/AnalyticsErrorDetail.h"

#include <QFileDialog>
#include <QImageReader>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <QStandardPaths>

namespace vosk {

namespace {

// Shared by both pickers: several existing files can be chosen, and the dialog blocks just its
// parent's window. The caller connects finished and opens it.
QFileDialog* pickerDialog(QWidget* parent)
{
    auto* dialog = new QFileDialog(parent);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setWindowModality(Qt::WindowModal);
    return dialog;
}

// One filter for every image type the image reader can decode, so no type
// hides behind another filter of the list.
QString imageNameFilter()
{
    QStringList patterns;
    const QMimeDatabase database;
    for (const QByteArray& mimeType : QImageReader::supportedMimeTypes()) {
        for (const QString& pattern : database.mimeTypeForName(QString::fromLatin1(mimeType)).globPatterns()) {
            // Image types can share a pattern, so each is listed once.
            if (!patterns.contains(pattern))
                patterns.append(pattern);
        }
    }
    return QStringLiteral("Images (%1)").arg(patterns.join(u' '));
}

// Looks at the file's content through the image reader without decoding the whole picture, so a
// name that matched the filter is not enough.
bool decodesAsImage(const QString& path)
{
    return QImageReader(path).canRead();
}

} // namespace

FolderAdditions::FolderAdditions(QWidget* screen, std::optional<QString> folder, std::function<void()> onAdded)
    : QObject(screen)
    , m_screen(screen)
    , m_folder(std::move(folder))
    , m_onAdded(std::move(onAdded))
{
}

void FolderAdditions::setAddition(std::optional<FolderAddition> addition)
{
    // Setting the current addition again leaves its open dialog, and anything typed there,
    // untouched.
    if (addition == m_addition)
        return;
    // The old dialog goes before m_addition changes, so its closing can't be taken for the new
    // addition's. Setting none ends after the signal, with nothing presented.
    dismissPresented();
    m_addition = addition;
    emit additionChanged(m_addition);
    if (m_addition)
        present(*m_addition);
}

void FolderAdditions::present(FolderAddition addition)
{
    switch (addition) {
    case FolderAddition::file:
    case FolderAddition::folder:
        showNamePrompt(addition);
        return;
    case FolderAddition::files:
        showFileImporter();
        return;
    case FolderAddition::photos:
        showPhotoPicker();
        return;
    }
}

void FolderAdditions::showNamePrompt(FolderAddition addition)
{
    // Every prompt starts empty, whatever the last one held when it was cancelled.
    m_name.clear();
    auto* prompt = new FolderItemNamePrompt(
        addition == FolderAddition::folder ? QStringLiteral("New Folder") : QStringLiteral("New File"), m_screen);
    // The typed name is mirrored here as it changes, and create reads this copy rather than asking
    // the prompt.
    connect(prompt, &FolderItemNamePrompt::nameChanged, this, [this](const QString& name) { m_name = name; });
    connect(prompt, &QDialog::finished, this, [this, addition](int result) {
        // Here the item is made before the addition is reset, so onAdded runs ahead of
        // additionChanged. The two pickers do it the other way round.
        if (result == QDialog::Accepted)
            create(addition);
        closed(addition);
    });
    m_presented = prompt;
    prompt->open();
}

void FolderAdditions::showFileImporter()
{
    QFileDialog* importer = pickerDialog(m_screen);
    connect(importer, &QDialog::finished, this, [this, importer](int result) {
        // The selection is taken before closed gives up the dialog. Copying starts once the
        // addition is back to none.
        const QStringList picked = result == QDialog::Accepted ? importer->selectedFiles() : QStringList();
        closed(FolderAddition::files);
        if (result == QDialog::Accepted)
            copyPickedFiles(picked);
    });
    m_presented = importer;
    importer->open();
}

void FolderAdditions::showPhotoPicker()
{
    QFileDialog* picker = pickerDialog(m_screen);
    picker->setNameFilter(imageNameFilter());
    picker->setDirectory(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    connect(picker, &QDialog::finished, this, [this, picker](int result) {
        const QStringList picked = result == QDialog::Accepted ? picker->selectedFiles() : QStringList();
        closed(FolderAddition::photos);
        // A cancelled picker leaves the list empty, so nothing is copied or reported.
        if (!picked.isEmpty())
            copyPickedPhotos(picked);
    });
    m_presented = picker;
    picker->open();
}

// Called from the dialog's own finished signal, so the dialog must not be deleted on the spot;
// deleteLater waits until control is back in the event loop.
void FolderAdditions::closed(FolderAddition shown)
{
    if (m_presented)
        m_presented->deleteLater();
    m_presented = nullptr;
    // Only the addition whose dialog closed is reset. If m_addition holds something else, it stays
    // and no signal goes out.
    if (m_addition != shown)
        return;
    m_addition.reset();
    emit additionChanged(m_addition);
}

// A prompt left open when the screen moves to another addition goes away
// without acting.
void FolderAdditions::dismissPresented()
{
    if (!m_presented)
        return;
    // Closing a dialog emits finished. Without disconnecting first, the handler would run closed
    // and report a reset in the middle of a switch.
    m_presented->disconnect(this);
    m_presented->close();
    m_presented->deleteLater();
    m_presented = nullptr;
}

// Makes an empty-named or named item from m_name as it stands; an error thrown on the way becomes
// the alert, and success counts as one item.
void FolderAdditions::create(FolderAddition addition)
{
    if (!m_folder)
        return;
    const FolderAddition made = addition == FolderAddition::folder ? FolderAddition::folder : FolderAddition::file;
    try {
        FolderAdditionFiles::createItem(*m_folder, m_name, made == FolderAddition::folder);
    } catch (const std::exception& error) {
        fail(made, error);
        return;
    }
    reportAdded(made, 1);
}

void FolderAdditions::copyPickedFiles(const QStringList& files)
{
    if (!m_folder)
        return;
    for (const QString& file : files) {
        try {
            FolderAdditionFiles::copyIntoFolder(file, *m_folder);
        } catch (const std::exception& error) {
            // The files copied before stay; the later ones are not tried.
            fail(FolderAddition::files, error);
            return;
        }
    }
    // Reached only when each copy succeeded, so the number picked is the number added.
    reportAdded(FolderAddition::files, int(files.size()));
}

// Files that don't read as images are skipped, while an exception ends the run. With three picked
// and one unreadable, the loop ends with added 2 and skipped 1; the log gets skipped 1 of picked
// 3, and the report carries both counts.
void FolderAdditions::copyPickedPhotos(const QStringList& photos)
{
    if (!m_folder)
        return;
    int added = 0;
    int skipped = 0;
    for (const QString& photo : photos) {
        if (!decodesAsImage(photo)) {
            ++skipped;
            continue;
        }
        try {
            // The received photo is held in a local so that it outlives the copy made from its
            // url.
            const auto picked = FolderAdditionFiles::PickedPhoto::receive(photo);
            FolderAdditionFiles::copyIntoFolder(picked.url(), *m_folder);
        } catch (const std::exception& error) {
            fail(FolderAddition::photos, error);
            // Photos copied earlier in the loop remain in the folder, so the screen is told here,
            // as reportAdded is not reached.
            if (m_onAdded)
                m_onAdded();
            return;
        }
        ++added;
    }
    if (skipped > 0)
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
            QStringLiteral("Picked photos could not be loaded"),
            {{QStringLiteral("action"), QStringLiteral("add_photos")}, {QStringLiteral("skipped"), skipped},
                {QStringLiteral("picked"), int(photos.size())}});
    reportAdded(FolderAddition::photos, added, skipped);
}

void FolderAdditions::reportAdded(FolderAddition addition, int count, int skipped)
{
    QVariantMap properties{{QStringLiteral("addition"), rawValue(addition)}, {QStringLiteral("count"), count}};
    // The property is left out when nothing was skipped, so its presence alone marks a partial
    // result.
    if (skipped > 0)
        properties.insert(QStringLiteral("skipped_count"), skipped);
    ProductAnalyticsManager::capture(AnalyticsEvent::folderItemAdded, properties);
    if (m_onAdded)
        m_onAdded();
}

void FolderAdditions::fail(FolderAddition addition, const std::exception& error)
{
    // Must be set before showFailureAlert, which dereferences it without checking.
    m_errorMessage = duzudevi::UserFacingError::descriptionOf(error);
    ProductAnalyticsManager::capture(AnalyticsEvent::folderItemAddFailed,
        {{QStringLiteral("addition"), rawValue(addition)}, {QStringLiteral("reason"), additionFailureReason(error)},
            {QStringLiteral("error"), analyticsErrorDetail(error)}});
    showFailureAlert();
}

void FolderAdditions::showFailureAlert()
{
    // At most one alert is open: a further failure replaces the text of the one showing, and the
    // earlier message is lost.
    if (m_failureAlert) {
        m_failureAlert->setText(*m_errorMessage);
        return;
    }
    auto* alert = new QMessageBox(m_screen);
    alert->setWindowTitle(QStringLiteral("Couldn’t Add"));
    // The message holds file names and the system's texts: never markup.
    alert->setTextFormat(Qt::PlainText);
    alert->setText(*m_errorMessage);
    alert->setWindowModality(Qt::WindowModal);
    alert->setDefaultButton(alert->addButton(QStringLiteral("OK"), QMessageBox::RejectRole));
    // Clearing the message with the alert keeps errorMessage set only while an alert is up, and
    // the next failure then builds a new one.
    connect(alert, &QDialog::finished, this, [this, alert] {
        m_errorMessage.reset();
        m_failureAlert = nullptr;
        alert->deleteLater();
    });
    m_failureAlert = alert;
    alert->open();
}

} // namespace vosk
