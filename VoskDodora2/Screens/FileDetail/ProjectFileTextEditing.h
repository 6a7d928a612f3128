#pragma once

#include "Core/ProjectFiles/ProjectFileTextLoadState.h"
#include "Core/ProjectFiles/ProjectFileTextSave.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace vosk {

// The state of the page of one project text file and what its controls do,
// without the widgets: the load of the file (off the GUI thread; a result of
// a load that a newer one replaced is dropped), edit mode over a loaded
// text, and the save (off the GUI thread, atomic). A save first checks that
// the file is still as it was loaded; when someone else changed it since,
// the page asks whether to overwrite, reload or keep editing instead of
// writing over their change. A save's end applies only to the load it began
// under. GUI thread only.
class ProjectFileTextEditing final : public QObject {
    Q_OBJECT

public:
    // What a running save carries to its end.
    struct SaveTicket {
        quint64 loadID = 0;
        QString text;
        QString language;
        bool closingAfterwards = false;
        QElapsedTimer started;
    };

    // Loads the file at once.
    ProjectFileTextEditing(QString rootURL, QString fileURL, QObject* parent = nullptr);

    const QString& rootURL() const { return m_rootURL; }
    const QString& fileURL() const { return m_fileURL; }
    QString fileName() const;
    // Shows another file: loads it, leaving edit mode.
    void setFileURL(QString fileURL);

    // None while the file is loaded.
    const std::optional<ProjectFileTextLoadState>& state() const { return m_state; }
    bool isLoading() const { return !m_state.has_value(); }
    // The loaded text file; null unless the state is loaded.
    const ProjectLoadedTextFile* loadedFile() const;
    // Tells the latest load apart from earlier ones.
    quint64 loadID() const { return m_loadID; }
    // The identifier of the file's language, or "other".
    QString languageName() const;

    // The text the editor edits, and the text as last loaded or saved.
    QString editableText() const;
    const QString& originalText() const { return m_originalText; }
    // Sets the text being edited (as the editor would after a change).
    void setEditableText(QString text);
    // Where the editor's own text is read from once the person changed it:
    // a keystroke only tells (editableTextEdited), and the whole text is read
    // when it is needed, to compare it or to save it.
    void setEditorText(std::function<QString()> editorText);
    void editableTextEdited();
    bool hasUnsavedEdits() const { return m_isEditing && editableText() != m_originalText; }
    // A sheet holding the page must not close on a gesture now.
    bool refusesInteractiveDismiss() const { return m_isSaving || hasUnsavedEdits(); }

    bool isEditing() const { return m_isEditing; }
    bool isSaving() const { return m_isSaving; }
    // The message of the "Could Not Save File" alert.
    const std::optional<QString>& saveErrorMessage() const { return m_saveErrorMessage; }
    void clearSaveErrorMessage();
    // The "Save Changes?" question is shown.
    bool isLeaveConfirmationPresented() const { return m_isLeaveConfirmationPresented; }
    void dismissLeaveConfirmation();
    // The question whether to overwrite a file changed on disk is shown.
    bool isConflictPresented() const { return m_isConflictPresented; }

    void beginLoad();
    void applyLoadResult(quint64 loadID, ProjectFileTextLoadState result);
    void startEditing();
    // The edit mode's leading control: asks first when there are unsaved
    // edits, else leaves edit mode and the page.
    void leaveEditing();
    // Puts back the text as last loaded or saved and leaves the page.
    void discardChanges();
    void saveEdits(bool closingAfterwards);
    // The end of a save: applied only when it began under the latest load.
    void applySaveResult(SaveTicket ticket, ProjectFileTextSaveOutcome outcome);

    // The answers to "The file changed on disk.": save anyway, load the file
    // again (the edit is dropped), or keep editing.
    void overwriteChangesOnDisk();
    void reloadFromDisk();
    void keepEditing();

signals:
    // The load state changed (a load began or ended, or a save replaced the text).
    void stateChanged();
    void editingChanged(bool isEditing);
    void savingChanged(bool isSaving);
    // The text to edit was set from here (not typed): the editor shows it.
    void editableTextReset();
    void saveErrorMessageChanged();
    void leaveConfirmationPresentedChanged(bool isPresented);
    void conflictPresentedChanged(bool isPresented);
    // The page is to be closed (by its host's close action or a dismiss).
    void closeRequested();
    // A save's background step ended, whether its end was applied or not.
    void saveSettled();

private:
    static QCoro::Task<> load(QPointer<ProjectFileTextEditing> editing, QString rootURL, QString fileURL, quint64 loadID);
    static QCoro::Task<> save(QPointer<ProjectFileTextEditing> editing, QString rootURL, QString fileURL, SaveTicket ticket,
                              ProjectFileStamp expectedStamp, ProjectFileConflictRule rule);
    void startSave(bool closingAfterwards, ProjectFileConflictRule rule);
    void finishSave(const SaveTicket& ticket, ProjectLoadedTextFile file);
    void failSave(const SaveTicket& ticket, QString message, QString reason, std::optional<QString> errorDetail);
    void askAboutChangesOnDisk(const SaveTicket& ticket);
    void setEditing(bool isEditing);
    void setSaving(bool isSaving);
    void setSaveErrorMessage(std::optional<QString> message);
    void setLeaveConfirmationPresented(bool isPresented);
    void setConflictPresented(bool isPresented);
    void resetEditableText(QString text);

    QString m_rootURL;
    QString m_fileURL;
    std::optional<ProjectFileTextLoadState> m_state;
    quint64 m_loadID = 0;
    QString m_editableText;
    std::function<QString()> m_editorText;
    // The editor holds a text typed since m_editableText was set.
    bool m_editorHoldsNewerText = false;
    QString m_originalText;
    bool m_isEditing = false;
    bool m_isSaving = false;
    std::optional<QString> m_saveErrorMessage;
    bool m_isLeaveConfirmationPresented = false;
    bool m_isConflictPresented = false;
    // Whether the save that met a change on disk was to close the page.
    bool m_conflictClosesAfterwards = false;
};

} // namespace vosk
