#pragma once

#include "Core/FilePreview/FilePreviewContent.h"
#include "Core/ProjectFiles/ProjectFileCloseAction.h"
#include "Screens/FileDetail/MarkdownShowPicker.h"
#include "Screens/FileDetail/ProjectFileTextLayout.h"
#include "Views/Controls/ContentUnavailableView.h"
#include "Views/Controls/SmallProgressIndicator.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include <QCoroTask>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include <optional>

class QStackedWidget;

namespace vosk {

class CodeTextView;
class FilesWaitingView;
class ProjectFileTextEditing;
class QuickLookPreview;

// The page of one project file shown as text: read off the GUI thread, then
// shown as line-numbered code in the colours of its language, or, for
// Markdown, rendered with a switch to its source. A file that is no text is
// previewed when it can be (a picture, a PDF). "Edit" makes the code
// editable; the checkmark saves the whole file in one step, and leaving with
// unsaved edits asks first. Its title is the file's name.
//
// As the root of a sheet or a column (isSheetRoot) it brings its own
// "Close" control: the host's close action when one is set, else it
// dismisses itself, as it does otherwise (a pushed page pops). While a save
// runs or edits are unsaved, the sheet that holds it does not close on
// Escape or the window manager's close. GUI thread only.
class ProjectFileTextView final : public QWidget {
    Q_OBJECT

public:
    ProjectFileTextView(QString rootURL, QString fileURL, QWidget* parent = nullptr);

    ProjectFileTextEditing* editing() const { return m_editing; }
    bool isEditing() const;

    bool isSheetRoot() const { return m_isSheetRoot; }
    void setSheetRoot(bool isSheetRoot);
    const std::optional<ProjectFileCloseAction>& closeAction() const { return m_closeAction; }
    void setCloseAction(std::optional<ProjectFileCloseAction> action);

    bool showsMarkdownSource() const { return m_showsMarkdownSource; }
    void setShowsMarkdownSource(bool showsSource);

    // What the page shows now.
    ProjectFileTextLayout pageLayout() const;
    QWidget* shownContent() const;
    FilesWaitingView* waitingView() const { return m_waiting; }
    // The code view; null until a text was shown as code.
    CodeTextView* codeView() const { return m_codeView; }
    // The rendered Markdown; null until one was shown.
    QWidget* renderedMarkdown() const { return m_renderedMarkdown; }
    QuickLookPreview* preview() const { return m_preview; }
    // "Could Not Read File" or "Preview Unavailable" while shown, else null.
    ContentUnavailableView* unavailableView() const { return m_unavailable; }

    // The bar's controls while shown, else null.
    VoskToolbarIconButton* closeButton() const { return m_closeButton; }
    QAbstractButton* editButton() const;
    MarkdownShowPicker* markdownPicker() const { return m_markdownPicker; }
    VoskToolbarIconButton* leaveButton() const { return m_leaveButton; }
    VoskToolbarIconButton* saveButton() const { return m_saveButton; }
    SmallProgressIndicator* savingSpinner() const { return m_savingSpinner; }

    // The questions and the alert while shown, else null.
    QMessageBox* leaveConfirmation() const { return m_leaveConfirmation; }
    QMessageBox* conflictPrompt() const { return m_conflictPrompt; }
    QMessageBox* saveErrorAlert() const { return m_saveErrorAlert; }

signals:
    // Whether the file is being edited, for hosts that follow it.
    void editingChanged(bool isEditing);

protected:
    void showEvent(QShowEvent* event) override;

private:
    static QCoro::Task<> readPreview(QPointer<ProjectFileTextView> view, QString rootURL, QString fileURL, quint64 loadID);
    void showPreview(quint64 loadID, FilePreviewContent content);
    void refresh();
    void showContent(const ProjectFileTextLayout& layout);
    void showCode(const ProjectFileTextLayout& layout);
    void showRenderedMarkdown();
    QWidget* makeRenderedMarkdown(const QString& text);
    void showUnavailable(const QString& title, const QString& symbol, const QString& description);
    void showPage(QWidget* page);
    void updateBar(const ProjectFileTextLayout& layout);
    QWidget* makeControl(ProjectFileTextLayout::Control control);
    void editableTextReset();
    void presentLeaveConfirmation(bool isPresented);
    void presentConflictPrompt(bool isPresented);
    void presentSaveError();
    void closeScreen();
    void openProjectFile(const QString& fileURL);
    void guardEnclosingSheet();

    ProjectFileTextEditing* m_editing;
    bool m_isSheetRoot = false;
    std::optional<ProjectFileCloseAction> m_closeAction;
    bool m_showsMarkdownSource = false;

    QStackedWidget* m_pages;
    FilesWaitingView* m_waiting;
    QuickLookPreview* m_preview;
    CodeTextView* m_codeView = nullptr;
    // The text last set on the code view.
    std::optional<QString> m_shownCodeText;
    QPointer<QWidget> m_renderedMarkdown;
    // The text the rendered Markdown shows.
    QString m_renderedText;
    QPointer<ContentUnavailableView> m_unavailable;
    // The load whose preview was asked for.
    quint64 m_previewLoadID = 0;

    std::optional<ProjectFileTextLayout> m_barLayout;
    QPointer<VoskToolbarIconButton> m_closeButton;
    QPointer<VoskToolbarIconButton> m_editSymbolButton;
    QPointer<QToolButton> m_editTextButton;
    QPointer<MarkdownShowPicker> m_markdownPicker;
    QPointer<VoskToolbarIconButton> m_leaveButton;
    QPointer<VoskToolbarIconButton> m_saveButton;
    QPointer<SmallProgressIndicator> m_savingSpinner;

    QPointer<QMessageBox> m_leaveConfirmation;
    QPointer<QMessageBox> m_conflictPrompt;
    QPointer<QMessageBox> m_saveErrorAlert;
    QPointer<QDialog> m_guardedSheet;
};

} // namespace vosk
