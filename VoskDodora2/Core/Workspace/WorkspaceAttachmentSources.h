#pragma once

#include "Core/Application/DeferredWork.h"
#include "Core/Workspace/PendingWorkspaceAttachmentPicker.h"
#include "Core/Workspace/WorkspaceAttachmentRoute.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <variant>

namespace vosk {

class AttachmentImporter;
class ChatViewModel;
class WorkspaceState;

// The workspace's side of the composer's attachment menu: it opens a
// picker or a tool a moment after the menu closed, and turns what the
// pickers and tools give into the chat's pending attachments. The pickers
// and sheets themselves are the screen's, which follows the state's
// picker flags and tool route. Main thread only.
class WorkspaceAttachmentSources final : public QObject {
    Q_OBJECT

public:
    // A picker or a tool of the attachment menu.
    using Source = std::variant<PendingWorkspaceAttachmentPicker, WorkspaceAttachmentRoute>;

    // The menu's closing has played before a picker or a tool opens.
    static constexpr std::chrono::milliseconds openingDelay{160};
    static inline const QString nothingImportedMessage = QStringLiteral("Tarnwick couldn't access the selected file.");

    // Both outlive the sources; without a schedule the delays run on Qt's timers.
    WorkspaceAttachmentSources(WorkspaceState& state, ChatViewModel& chat, QObject* parent = nullptr,
                               DeferredWork::Schedule schedule = {});
    ~WorkspaceAttachmentSources() override;

    // Nothing with the chat's attachments full; else the source opens after
    // the delay, and any tool sheet shown closes at once.
    void openAttachmentSource(Source source);
    // Raises the pending picker's flag on the next turn of the event loop.
    void presentPendingAttachmentPicker();
    // The photo picker's choice, decoded off the main thread; the photos
    // that decode join the chat.
    void loadSelectedPhotos(QStringList paths);
    // The file picker's choice: as many as fit beside the pending
    // attachments are copied off the main thread and join the chat; when
    // none could be copied the alert's text is set.
    void loadSelectedDocuments(QStringList paths);
    // A sketch or a camera photo: joins the chat, and the tool's sheet closes.
    void attachToolImage(const QImage& image);

private:
    bool isFull() const;
    void open(const Source& source);

    WorkspaceState& m_state;
    ChatViewModel& m_chat;
    DeferredWork::Schedule m_schedule;
    AttachmentImporter* m_importer;
};

} // namespace vosk
