/*
 * Decides what a project shows when opened and carries that out. open() gathers the facts from the
 * four stores, choose() picks from them without touching any store, and open() then acts on the
 * choice. Keeping choose() free of side effects lets the order of precedence be checked with plain
 * values.
 */
#include "Screens/Sidebar/InitialProjectChat.h"

#include "Core/ChatSession/LastOpenChatStore.h"
#include "Core/ChatSession/UnreadChatsStore.h"
#include "Core/ChatSession/ChatSessionStore.h"
#include "Storage/ChatModel.h"
#include "Storage/ChatStore.h"

namespace vosk {

namespace {

// The set's sole id, provided it belongs to the project. Two running chats give none, so the
// choice moves on to the unread marks.
std::optional<QString> onlyMember(const QSet<QString>& ids, const QSet<QString>& projectChatIDs)
{
    if (ids.size() != 1 || !projectChatIDs.contains(*ids.begin()))
        return std::nullopt;
    return *ids.begin();
}

} // namespace

InitialProjectChat::Choice InitialProjectChat::choose(const Facts& facts)
{
    using Kind = Choice::Kind;
    // The order of these checks is the precedence: with one chat running and three unread, the
    // running chat wins and the list is not shown.
    if (std::optional<QString> running = onlyMember(facts.runningChatIDs, facts.projectChatIDs))
        return {Kind::chat, *running};
    if (facts.unreadChatIDs.size() > 1)
        return {Kind::chatList, {}};
    // A stale unread mark falls through to the visit like any other chat
    // that is no longer the project's.
    if (std::optional<QString> unread = onlyMember(facts.unreadChatIDs, facts.projectChatIDs))
        return {Kind::chat, *unread};
    if (facts.lastVisitedChatID && facts.projectChatIDs.contains(*facts.lastVisitedChatID))
        return {Kind::chat, *facts.lastVisitedChatID};
    return {Kind::blankChat, {}};
}

std::optional<QString> InitialProjectChat::open(const QString& projectID, const Stores& stores)
{
    Facts facts;
    for (const duzudevi::ChatThread& thread : stores.chats->threadsInProject(projectID))
        facts.projectChatIDs.insert(thread.id);
    facts.runningChatIDs = stores.sessions->runningChatIDs(projectID);
    facts.unreadChatIDs = stores.unread->unreadChats(projectID);
    facts.lastVisitedChatID = stores.visits->lastChat(projectID);

    const Choice choice = choose(facts);
    switch (choice.kind) {
    case Choice::Kind::chat:
        return choice.chatID;
    case Choice::Kind::chatList:
        // Without this, the next opening could fall through to the remembered visit once the
        // unread marks are gone.
        stores.visits->forgetProject(projectID);
        return std::nullopt;
    case Choice::Kind::blankChat:
        break;
    }
    // Reached only for a blank chat; the other two kinds have returned above.
    return stores.chats->openBlankChat(projectID)->id();
}

} // namespace vosk
