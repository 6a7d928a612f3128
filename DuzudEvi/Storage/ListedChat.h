#pragma once

#include "Conversation/ChatThread.h"

#include <QStringView>

#include <optional>

namespace duzudevi {

// A chat as a list of tens of thousands of chats is grouped: the record in
// the chat store's list, and its project's id read out beside it. Grouping
// then reads a small contiguous list instead of each record, scattered in
// memory, and copies no record. Points into the store's list, so it holds
// only until that list next changes.
struct ListedChat {
    const ChatThread* thread = nullptr;
    std::optional<QStringView> projectID;

    static ListedChat of(const ChatThread& thread)
    {
        return {&thread, thread.projectID ? std::optional<QStringView>(*thread.projectID) : std::nullopt};
    }
};

} // namespace duzudevi
