/*
 * Runs the attachment menu in two halves that meet in the workspace state. Opening waits out the
 * menu, then sets a picker flag or a tool route there for the screen to follow. What the screen
 * brings back goes through the importer, or straight in for a tool's image, and ends as pending
 * attachments of the chat.
 */
#include "Core/Workspace/WorkspaceAttachmentSources.h"

#include "Core/ChatAttachments/AttachmentImporter.h"
#include "Core/Workspace/AttachmentImportRules.h"
#include "Core/ChatSession/ChatViewModel.h"
#include "Core/Workspace/WorkspaceState.h"


namespace vosk {

using namespace std::chrono_literals;

// The importer is a child of this object, so Qt deletes it along with this one.
WorkspaceAttachmentSources::WorkspaceAttachmentSources(WorkspaceState& state, ChatViewModel& chat, QObject* parent,
                                                       DeferredWork::Schedule schedule)
    : QObject(parent)
    , m_state(state)
    , m_chat(chat)
    , m_schedule(std::move(schedule))
    , m_importer(new AttachmentImporter(this))
{
}

WorkspaceAttachmentSources::~WorkspaceAttachmentSources() = default;

// Asks the import rules for the room left beside the pending attachments, so the limit itself is
// kept in one place.
bool WorkspaceAttachmentSources::isFull() const
{
    return AttachmentImportRules::room(m_chat.pendingAttachments().size()) == 0;
}

void WorkspaceAttachmentSources::openAttachmentSource(Source source)
{
    if (isFull())
        return;
    // Done now, not after the delay: a tool already shown is cleared first, and choosing the same
    // tool again then sets the route anew.
    m_state.setPresentedAttachmentTool(std::nullopt);
    DeferredWork::runAfter(this, m_schedule, openingDelay, [this, source] { open(source); });
}

// A picker passes through the pending state and one more turn of the event loop, while a tool's
// route is set directly. The variant holds just these two types, so std::get cannot fail after the
// first check.
void WorkspaceAttachmentSources::open(const Source& source)
{
    if (const auto* picker = std::get_if<PendingWorkspaceAttachmentPicker>(&source)) {
        m_state.setPendingAttachmentPicker(*picker);
        presentPendingAttachmentPicker();
        return;
    }
    m_state.setPresentedAttachmentTool(std::get<WorkspaceAttachmentRoute>(source));
}

void WorkspaceAttachmentSources::presentPendingAttachmentPicker()
{
    const std::optional<PendingWorkspaceAttachmentPicker> picker = m_state.pendingAttachmentPicker();
    if (!picker)
        return;
    // Taken out before the flag is scheduled, so a second call in the meantime finds nothing
    // pending and does not raise it twice. The lambda carries its own copy of the picker for the
    // same reason: the state no longer has it.
    m_state.setPendingAttachmentPicker(std::nullopt);
    DeferredWork::runAfter(this, m_schedule, 0ms, [this, picker = *picker] {
        if (picker == PendingWorkspaceAttachmentPicker::files)
            m_state.setFilePickerPresented(true);
        else
            m_state.setPhotoPickerPresented(true);
    });
}

void WorkspaceAttachmentSources::loadSelectedPhotos(QStringList paths)
{
    // The state gets its copy before the list is moved into the importer; the other way round it
    // could be given an empty one. The selection stays set while the photos load and is cleared
    // once they are handed to the chat.
    m_state.setSelectedPhotoItems(paths);
    m_importer->loadPhotos(std::move(paths), [this](std::vector<QImage> photos) {
        m_chat.addImages(photos);
        m_state.setSelectedPhotoItems({});
    });
}

void WorkspaceAttachmentSources::loadSelectedDocuments(QStringList paths)
{
    const std::size_t pending = m_chat.pendingAttachments().size();
    // An empty choice or a full chat ends here without setting the alert's text, which is kept for
    // an import that was tried and gave nothing.
    if (paths.isEmpty() || AttachmentImportRules::room(pending) == 0)
        return;
    m_importer->importDocuments(AttachmentImportRules::keptPicks(paths, pending),
                                [this](std::vector<ChatAttachment::Document> documents) {
                                    // One imported document is enough to count as success: if one
                                    // of three comes through, it joins the chat and no alert text
                                    // is set.
                                    if (documents.empty())
                                        m_state.setAttachmentImportError(nothingImportedMessage);
                                    else
                                        m_chat.addDocuments(documents);
                                });
}

void WorkspaceAttachmentSources::attachToolImage(const QImage& image)
{
    // Handed over without asking for room here, unlike the documents above; the route is cleared
    // either way, which closes the sheet.
    m_chat.addImages({image});
    m_state.setPresentedAttachmentTool(std::nullopt);
}

} // namespace vosk
