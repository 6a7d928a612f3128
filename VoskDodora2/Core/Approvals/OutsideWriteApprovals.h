#pragma once

#include "Core/Approvals/FolderWriteAsker.h"
#include "ToolEngine/OutsideWriteApproval.h"

#include <memory>

namespace vosk {

// The app's say before a file tool changes files in a folder outside the
// chat's folders: a folder of the app's own state never; a folder the chat's
// approvals or standing grants cover at once; any other after the person
// allowed it (Allow is kept for the chat, Always Allow as a standing grant).
// Holds no state; the engine calls it from its batch threads, and grants are
// read and written on the main thread.
class OutsideWriteApprovals final : public duzudevi::OutsideWriteApproval {
public:
    static inline const QString unknownChatRefusal = QStringLiteral(
        "The chat that made this call could not be found, so nothing outside its folders was changed.");

    explicit OutsideWriteApprovals(std::shared_ptr<FolderWriteAsker> asker);

    QCoro::Task<std::optional<QString>> approve(QString folder, duzudevi::AgentTool tool,
                                                duzudevi::AgentScope scope) override;

private:
    std::shared_ptr<FolderWriteAsker> m_asker;
};

} // namespace vosk
