#pragma once

#include "Core/ProjectFiles/PicturesFolderCopy.h"
#include "Core/ProjectFiles/ProjectFileHandle.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QMessageBox;

namespace vosk {

class ContentUnavailableView;
class VoskToolbarIconButton;
class ZoomingImageView;

// The page of a picture file of a project: the picture whole, zooming, and
// playing when it has several frames, with one button that puts a copy into
// the pictures folder. A file outside the project is refused without being
// read; a file that holds no picture says there is no preview. After a
// copy the button shows "Saved" for a moment and takes no taps; a failed
// copy is told in an alert. The file detail view makes one for a file of
// this kind. GUI thread only.
class ProjectFileImagePreviewView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int savedLookMilliseconds = 1600;

    ProjectFileImagePreviewView(QString rootURL, QString fileURL,
                                QString picturesFolder = PicturesFolderCopy::defaultFolder(),
                                QWidget* parent = nullptr);
    ~ProjectFileImagePreviewView() override;

    const QString& rootURL() const { return m_rootURL; }
    const QString& fileURL() const { return m_fileURL; }

    // Null unless the picture is shown.
    ZoomingImageView* imageView() const { return m_imageView; }
    // Null unless the picture is shown.
    VoskToolbarIconButton* saveButton() const { return m_saveButton; }
    // Null while the picture is shown.
    ContentUnavailableView* unavailableView() const { return m_unavailable; }
    bool isSaving() const { return m_isSaving; }
    bool showsSaved() const { return m_showsSaved; }
    int savedCount() const { return m_savedCount; }
    const std::optional<QString>& saveErrorMessage() const { return m_saveErrorMessage; }
    // The alert of the last failed copy while it is up.
    QMessageBox* errorAlert() const { return m_errorAlert; }

    void save();

signals:
    // A copy was made there.
    void saved(const QString& path);

private:
    static QCoro::Task<> copy(QPointer<ProjectFileImagePreviewView> view, QString rootURL, QString fileURL,
                              QString picturesFolder);
    void showImage(ProjectFileHandle handle);
    void showUnavailable(const QString& title, const QString& symbol, const QString& description);
    void copyFinished(PicturesFolderCopy result);
    void showSaveButtonState();

    QString m_rootURL;
    QString m_fileURL;
    QString m_picturesFolder;
    // The picture is read through the opened file; an animation keeps reading it.
    std::optional<ProjectFileHandle> m_handle;
    ZoomingImageView* m_imageView = nullptr;
    ContentUnavailableView* m_unavailable = nullptr;
    QPointer<VoskToolbarIconButton> m_saveButton;
    QPointer<QMessageBox> m_errorAlert;
    bool m_isSaving = false;
    bool m_showsSaved = false;
    int m_savedCount = 0;
    std::optional<QString> m_saveErrorMessage;
};

} // namespace vosk
