#pragma once

#include "Core/ProjectFiles/ProjectFileCloseAction.h"
#include "Core/ProjectFiles/ProjectFileRead.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QStackedWidget;

namespace vosk {

class CodeTextView;
class QuickLookPreview;

// The page of a project file that is not a picture, a video or a sound,
// shown read-only and selectable: as coloured code when it is in a language
// the code editor knows, else through the file preview (a text, the pages
// of a PDF, or a note that it has no preview). The file is read off the GUI
// thread, through a check that it still lies inside the root
// (ProjectFileRead). Its title is the file's name.
//
// As the root of a sheet or a column (isSheetRoot) it brings its own
// "Close" control to the leading end of its bar: the host's close action
// when one is set, else it dismisses itself. GUI thread only.
class ProjectFileReadOnlyTextView final : public QWidget {
    Q_OBJECT

public:
    ProjectFileReadOnlyTextView(QString rootURL, QString fileURL, QWidget* parent = nullptr);

    bool isSheetRoot() const { return m_isSheetRoot; }
    void setSheetRoot(bool isSheetRoot);
    const std::optional<ProjectFileCloseAction>& closeAction() const { return m_closeAction; }
    void setCloseAction(std::optional<ProjectFileCloseAction> action);

    // What the page shows once the file was read; none while it is read.
    std::optional<ProjectFileRead::Outcome> outcome() const { return m_outcome; }
    QuickLookPreview* preview() const { return m_preview; }
    // The code view of a text in a known language; null until one is shown.
    CodeTextView* codeView() const { return m_codeView; }
    QLabel* messageLabel() const { return m_message; }
    // The close control while it is a sheet root.
    VoskToolbarIconButton* closeButton() const { return m_closeButton; }

signals:
    // The file was read and is shown.
    void loaded();

private:
    static QCoro::Task<> load(QPointer<ProjectFileReadOnlyTextView> view, QString rootURL, QString fileURL);
    void present(ProjectFileRead read);
    bool presentAsCode(const FilePreviewContent& content);
    void closeTapped();

    QString m_rootURL;
    QString m_fileURL;
    bool m_isSheetRoot = false;
    std::optional<ProjectFileCloseAction> m_closeAction;
    std::optional<ProjectFileRead::Outcome> m_outcome;
    QStackedWidget* m_pages;
    QuickLookPreview* m_preview;
    CodeTextView* m_codeView = nullptr;
    QLabel* m_message;
    QPointer<VoskToolbarIconButton> m_closeButton;
};

} // namespace vosk
