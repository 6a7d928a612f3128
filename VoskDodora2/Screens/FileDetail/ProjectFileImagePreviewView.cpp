/*
 * Opens a picture through a checked file handle, shows it zoomable, and copies it to a folder on
 * request. The constructor ends in one of two states: a picture with a save button, or an
 * unavailable notice. A save runs from save() through a background copy to copyFinished(), with
 * m_isSaving blocking a second one until the outcome has been shown. Each step changes the flags
 * first and then calls showSaveButtonState() to bring the button in line.
 */
#include "Screens/FileDetail/ProjectFileImagePreviewView.h"

#include "Views/Controls/ContentUnavailableView.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Screens/FileDetail/ZoomingImageView.h"
#include "Foundation/BackgroundWork.h"
#include "Foundation/Paths.h"
#include "Foundation/TaskLauncher.h"

#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>

namespace vosk {

ProjectFileImagePreviewView::ProjectFileImagePreviewView(QString rootURL, QString fileURL, QString picturesFolder,
                                                         QWidget* parent)
    : QWidget(parent)
    , m_rootURL(std::move(rootURL))
    , m_fileURL(std::move(fileURL))
    , m_picturesFolder(std::move(picturesFolder))
{
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    NavigationItem::of(this)->setTitle(duzudevi::Paths::lastComponent(m_fileURL));

    ProjectFileHandle handle = ProjectFileHandle::open(m_rootURL, m_fileURL);
    // Only a file outside the root gets the refusal text; other failures to open fall through to
    // showImage(), which shows the plain notice.
    if (handle.outcome() == ProjectFileHandle::Outcome::outsideRoot)
        showUnavailable(tr("Could Not Read File"), QStringLiteral("exclamationmark.triangle"),
                        tr("Refusing to read a file outside the project directory."));
    else
        showImage(std::move(handle));
}

// The picture goes before the file it reads through is closed.
ProjectFileImagePreviewView::~ProjectFileImagePreviewView()
{
    // Members are destroyed before QWidget deletes its children, so without this line the handle
    // would close while the image view still existed.
    delete m_imageView;
}

void ProjectFileImagePreviewView::showUnavailable(const QString& title, const QString& symbol,
                                                  const QString& description)
{
    m_unavailable = new ContentUnavailableView(title, symbol, description, this);
    layout()->addWidget(m_unavailable);
}

void ProjectFileImagePreviewView::showImage(ProjectFileHandle handle)
{
    // A pipe or a device in the file's place holds no picture to wait for.
    if (handle.outcome() == ProjectFileHandle::Outcome::opened && handle.isRegularFile()) {
        // Stored before loading, since the path given to the image view belongs to this handle and
        // has to stay valid as long as the picture is shown.
        m_handle = std::move(handle);
        auto* imageView = new ZoomingImageView(this);
        if (imageView->load(m_handle->descriptorPath())) {
            m_imageView = imageView;
            layout()->addWidget(m_imageView);
            m_saveButton = new VoskToolbarIconButton(tr("Save to Pictures"), QStringLiteral("square.and.arrow.down"),
                                                     false, false, false, false, [this] { save(); });
            NavigationItem::of(this)->setTrailing({m_saveButton.data()});
            return;
        }
        delete imageView;
    }
    showUnavailable(tr("Preview Unavailable"), QStringLiteral("photo"), QString());
}

void ProjectFileImagePreviewView::save()
{
    // Without a picture there is no button and nothing to save. m_isSaving also covers the time
    // the saved look is up, so a call then does nothing.
    if (m_isSaving || !m_saveButton)
        return;
    m_isSaving = true;
    showSaveButtonState();
    duzudevi::launchTask(this, QStringLiteral("save_image_to_pictures"),
                         [view = QPointer<ProjectFileImagePreviewView>(this), root = m_rootURL, file = m_fileURL,
                          folder = m_picturesFolder] { return copy(view, root, file, folder); });
}

// Static and given its values by copy, because the view may be deleted while the copy runs. The
// guarded pointer is checked after the wait, and a finished copy without a view is simply not
// reported.
QCoro::Task<> ProjectFileImagePreviewView::copy(QPointer<ProjectFileImagePreviewView> view, QString rootURL,
                                                QString fileURL, QString picturesFolder)
{
    // Opened and checked again: the path may lead elsewhere by now.
    std::function<PicturesFolderCopy()> work = [rootURL, fileURL, picturesFolder] {
        const ProjectFileHandle handle = ProjectFileHandle::open(rootURL, fileURL);
        if (handle.outcome() != ProjectFileHandle::Outcome::opened || !handle.isRegularFile())
            return PicturesFolderCopy{std::nullopt, tr("Refusing to read a file outside the project directory.")};
        // The handle lives until this call returns, so its descriptor path stays usable for the
        // whole copy.
        return PicturesFolderCopy::save(handle.descriptorPath(), duzudevi::Paths::lastComponent(fileURL),
                                        picturesFolder);
    };
    // The work runs off the GUI thread and touches no widget; the code after the wait deals with
    // the view.
    PicturesFolderCopy result = co_await duzudevi::runInBackground(std::move(work));
    if (view)
        view->copyFinished(std::move(result));
}

void ProjectFileImagePreviewView::copyFinished(PicturesFolderCopy result)
{
    if (!result.savedPath) {
        // A failure frees the button at once, so the person can try again; there is no timed look
        // to wait for.
        m_isSaving = false;
        m_saveErrorMessage = result.error;
        showSaveButtonState();
        m_errorAlert = new QMessageBox(QMessageBox::Warning, tr("Couldn’t Save to Pictures"), result.error,
                                       QMessageBox::Ok, this);
        // The error is shown literally, so characters that look like markup, as a file name may
        // contain, are not interpreted.
        m_errorAlert->setTextFormat(Qt::PlainText);
        m_errorAlert->setAttribute(Qt::WA_DeleteOnClose);
        // The message lasts as long as the alert is up; closing the alert clears it.
        connect(m_errorAlert, &QMessageBox::finished, this, [this] { m_saveErrorMessage.reset(); });
        m_errorAlert->open();
        return;
    }
    ++m_savedCount;
    // m_isSaving stays true here on purpose of order: the timer below clears it together with the
    // saved look, 1600 ms later.
    m_showsSaved = true;
    showSaveButtonState();
    emit saved(*result.savedPath);
    // With the view as its context, the timer's callback is dropped if the view is deleted first.
    QTimer::singleShot(savedLookMilliseconds, this, [this] {
        m_showsSaved = false;
        m_isSaving = false;
        showSaveButtonState();
    });
}

void ProjectFileImagePreviewView::showSaveButtonState()
{
    if (!m_saveButton)
        return;
    // Starts from the button's present fields, so those not set here keep their values.
    VoskToolbarIconButton::Fields fields = m_saveButton->fields();
    fields.title = m_showsSaved ? tr("Saved to Pictures") : tr("Save to Pictures");
    fields.systemImage = m_showsSaved ? QStringLiteral("checkmark") : QStringLiteral("square.and.arrow.down");
    fields.isLoading = m_isSaving;
    // Disabled for the saved look only; during the copy itself, repeated calls are stopped by the
    // check in save().
    fields.isDisabled = m_showsSaved;
    m_saveButton->setFields(fields);
}

} // namespace vosk
