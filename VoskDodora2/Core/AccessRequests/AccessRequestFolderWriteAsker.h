#pragma once

#include "Core/Approvals/FolderWriteAsker.h"

namespace vosk {

class AccessRequestStore;

// Puts the outside-write question to the person through the access request
// bar: the chat's folder-write request, not asked outside a turn.
class AccessRequestFolderWriteAsker : public FolderWriteAsker {
public:
    // Without a store, the shared one at the moment of asking.
    explicit AccessRequestFolderWriteAsker(AccessRequestStore* store = nullptr);

    QCoro::Task<FolderWriteAnswer> ask(FolderWriteQuestion question) override;

private:
    AccessRequestStore* m_store;
};

} // namespace vosk
