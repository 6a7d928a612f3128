#pragma once

#include "Core/ProjectFiles/ProjectFileCloseAction.h"
#include "Core/ProjectFiles/ProjectFilePreviewKind.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace vosk {

class ProjectFileImagePreviewView;
class ProjectFileMediaPreviewView;
class ProjectFileTextView;

// The page of one file below a root folder: it tells the file's kind
// (ProjectFilePreviewKind) and shows the view made for it, a picture, a
// video, a sound, or the text view for everything else. The views read the
// file, each behind the check that it lies inside the root; this page reads
// no more than the start of the file to tell its kind. Its title is the
// file's name, and its bar carries the bar controls of the view it shows.
// Each time it comes on screen it reports "file_opened" with the kind (and,
// for text, the code language of its name, or "other").
//
// As the root of a sheet or a column (isSheetRoot), a picture, a video or a
// sound gets a "Close" control at the leading end of the bar: the host's
// close action when one is set, else the page dismisses itself. The text
// view brings its own. GUI thread only.
class ProjectFileDetailView final : public QWidget {
    Q_OBJECT

public:
    ProjectFileDetailView(QString rootURL, QString fileURL, QWidget* parent = nullptr);

    const QString& rootURL() const { return m_rootURL; }
    const QString& fileURL() const { return m_fileURL; }
    ProjectFilePreviewKind kind() const { return m_kind; }

    bool isSheetRoot() const { return m_isSheetRoot; }
    void setSheetRoot(bool isSheetRoot);
    const std::optional<ProjectFileCloseAction>& closeAction() const { return m_closeAction; }
    void setCloseAction(std::optional<ProjectFileCloseAction> action);

    // Whether the text view edits its file.
    bool isEditing() const;
    // Controls of the page's host, kept at the bar's trailing end after the
    // file's own, however those change.
    void setHostTrailing(const QList<QWidget*>& controls);

    // The view of the file's kind; the others are null.
    ProjectFileImagePreviewView* imagePreview() const { return m_imagePreview; }
    ProjectFileMediaPreviewView* mediaPreview() const { return m_mediaPreview; }
    ProjectFileTextView* textView() const { return m_textView; }
    // The close control of the bar while it is a sheet root: the page's own,
    // or the one the text view brings.
    VoskToolbarIconButton* closeButton() const;

signals:
    // Whether what the page shows is being edited.
    void editingChanged(bool isEditing);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeContent();
    ProjectFileTextView* makeTextView();
    void showBarControls();
    void closeTapped();
    void reportOpened() const;

    QString m_rootURL;
    QString m_fileURL;
    ProjectFilePreviewKind m_kind;
    bool m_isSheetRoot = false;
    std::optional<ProjectFileCloseAction> m_closeAction;
    ProjectFileImagePreviewView* m_imagePreview = nullptr;
    ProjectFileMediaPreviewView* m_mediaPreview = nullptr;
    ProjectFileTextView* m_textView = nullptr;
    QWidget* m_content = nullptr;
    QPointer<VoskToolbarIconButton> m_closeButton;
    QList<QPointer<QWidget>> m_hostTrailing;
};

} // namespace vosk
