#pragma once

#include "Screens/Artifacts/ArtifactsView.h"
#include "Core/Artifacts/ChatPlaces.h"
#include "Core/ChatFileLinks/ChatFileDestination.h"
#include "Foundation/CancellationToken.h"
#include "Screens/ProjectFiles/ProjectFileLinkDestination.h"

#include <QCoroTask>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace duzudevi {
class ChatStore;
class ProjectModel;
} // namespace duzudevi

namespace vosk {

class DeepLinkRouter;

// Opens the links to a chat's files that a chat's content shows. It holds
// the content and places an OpenChatFileAction for the chat on it, so that
// every link inside reaches open(). A link is resolved for the chat and its
// file checked against the chat's folders once more; then a folder comes up
// in Files (the host's showFiles) pushed on the stack around the content, a
// file or an artifact goes to the host's column when it takes it, and to a
// window-modal sheet otherwise: a file's own sheet, the artifact's project
// settings opened on it with the project's artifacts one step back, or,
// without a known project, the sheet of every chat's artifacts opened on
// it. Every failure ends in the alert "Could Not Open File" with its
// sentence.
//
// Only the last tapped link opens: a new one cancels the open still
// running, and so does hiding or deleting this view; a cancelled open shows
// nothing, not even its failure. GUI thread only.
class ChatFileLinkNavigation final : public QWidget {
    Q_OBJECT

public:
    struct Services {
        duzudevi::ChatStore* chats = nullptr;
        ChatPlaces places;
        // The chat's project while the app knows it.
        std::function<std::shared_ptr<duzudevi::ProjectModel>(const QString& chatID)> chatProject;
        // A project by its id while the app knows it.
        std::function<std::shared_ptr<duzudevi::ProjectModel>(const QString& projectID)> project;
        // What the artifact sheets list from; none: the application's.
        std::optional<ArtifactsView::Services> artifacts;
        // Where the artifact sheets open a chat.
        DeepLinkRouter* router = nullptr;

        // The application's own: the chat lookup, the chat store and the
        // projects manager.
        static Services application();
    };

    // What opens where the host decides.
    struct Host {
        // Shows the destination in a column of the host's; false when it
        // declines. None: the host has no column.
        std::function<bool(const ChatFileDestination&)> openInColumn;
        // Brings the host's Files to the front.
        std::function<void()> showFiles;
    };

    // What a sheet shows: a file of the chat's folders or an artifact.
    struct OpenedSheet {
        ChatFileDestination destination;

        // "file:<path>" or "artifact:<chat id>/<path>"; another identity
        // replaces the sheet shown.
        QString id() const;
        bool operator==(const OpenedSheet&) const = default;
    };

    static inline const QString alertTitle = QStringLiteral("Could Not Open File");

    // A files request present from the start is not taken until it changes.
    ChatFileLinkNavigation(QString chatID, QWidget* content, Services services, Host host,
                           std::optional<ChatFileTarget> filesRequest = std::nullopt, QWidget* parent = nullptr);
    ~ChatFileLinkNavigation() override;

    const QString& chatID() const { return m_chatID; }
    QWidget* content() const { return m_content; }

    // Opening a link of the chat; what OpenChatFileAction calls.
    void open(const QUrl& link);

    // The host's request to show a target in Files. A new target is taken:
    // the request goes back to none (filesRequestChanged), Files comes to
    // the front and the target is pushed.
    const std::optional<ChatFileTarget>& filesRequest() const { return m_filesRequest; }
    void setFilesRequest(std::optional<ChatFileTarget> request);

    // The target pushed on the stack, while its page is there.
    std::optional<ChatFileTarget> openedFile() const;
    ProjectFileLinkDestination* openedFilePage() const { return m_openedFilePage; }
    const std::optional<OpenedSheet>& openedSheet() const { return m_openedSheet; }
    QDialog* sheet() const { return m_sheet; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    QMessageBox* alert() const { return m_alert; }
    // Whether an open is still running.
    bool isOpening() const { return m_isOpening; }

signals:
    void filesRequestChanged(const std::optional<ChatFileTarget>& request);
    // An open ran to its end (whatever it showed); a cancelled one does not.
    void openSettled();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    static QCoro::Task<> run(QPointer<ChatFileLinkNavigation> view, QUrl link, duzudevi::CancellationToken token);
    void cancelOpen();
    void settle(const ChatFileDestination& destination);
    void fail(const QString& message);
    void showInFiles(const ChatFileTarget& target);
    void presentSheet(OpenedSheet sheet);
    QDialog* makeSheet(const OpenedSheet& sheet);
    QDialog* makeArtifactSheet(const ArtifactFileLink& link);
    // Whether the sheet may offer "Open in Files" for the target.
    bool offersOpenInFiles(const ChatFileTarget& target) const;
    void sheetGone(QDialog* sheet);

    QString m_chatID;
    QWidget* m_content;
    Services m_services;
    Host m_host;
    std::optional<ChatFileTarget> m_filesRequest;
    std::optional<duzudevi::CancellationToken> m_openToken;
    bool m_isOpening = false;
    QPointer<ProjectFileLinkDestination> m_openedFilePage;
    std::optional<OpenedSheet> m_openedSheet;
    QPointer<QDialog> m_sheet;
    // The file the sheet's "Open in Files" asked for, until the sheet is gone.
    std::optional<ChatFileTarget> m_fileForFiles;
    std::optional<QString> m_errorMessage;
    QPointer<QMessageBox> m_alert;
};

} // namespace vosk
