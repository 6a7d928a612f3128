/*
 * Carries a folder-write question to the access request store and translates the answer into the
 * result type of the approval code, with a text for the agent when the write is refused.
 */
#include "Core/AccessRequests/AccessRequestFolderWriteAsker.h"

#include "Core/AccessRequests/AccessRequestStore.h"

namespace vosk {

namespace {

FolderWriteAnswer folderWriteAnswer(AccessRequestAnswer answer, const QString& subject)
{
    switch (answer) {
    case AccessRequestAnswer::allowed:
        return {FolderWriteAnswer::Kind::allowed, {}};
    case AccessRequestAnswer::allowedAlways:
        return {FolderWriteAnswer::Kind::allowedAlways, {}};
    // Busy, unanswered, withdrawn and both kinds of decline refuse the write; only the text tells
    // them apart.
    default:
        return {FolderWriteAnswer::Kind::refused, textForAgent(answer, subject)};
    }
}

} // namespace

AccessRequestFolderWriteAsker::AccessRequestFolderWriteAsker(AccessRequestStore* store)
    : m_store(store)
{
}

QCoro::Task<FolderWriteAnswer> AccessRequestFolderWriteAsker::ask(FolderWriteQuestion question)
{
    AccessRequestStore& store = m_store ? *m_store : AccessRequestStore::shared();
    AccessRequestTarget target{AccessRequestTarget::FolderWrite{question.path, question.displayPath}};
    // Never cancelled, so the wait ends by an answer, the time limit or a withdrawal in the store.
    const duzudevi::CancellationToken notCancelled;
    const AccessRequestAnswer answer = co_await store.ask(question.chatID, target, false, notCancelled);
    co_return folderWriteAnswer(answer, question.subject);
}

} // namespace vosk
