/*
 * Stands in for a server connection in tests of code that talks through MCPRequestChannel. The
 * test queues openings and replies beforehand; open() and post() use them up from the front, while
 * counters and lists keep what the caller did. The session fields are plain and public, so a test
 * can also set a state without opening anything.
 */
#pragma once

#include "MCP/MCPRequestChannel.h"

#include <deque>
#include <functional>
#include <vector>

namespace mcptesting {

// What one opening of the session settles.
struct ScriptedOpening {
    std::optional<duzudevi::MCPConnectionInfo> connectionInfo;
    std::optional<QString> legacySessionID;
};

// One call of post. The handlers and the cancellation token are not kept.
struct PostedMessage {
    duzudevi::JSONValue message;
    std::optional<qint64> id;
    duzudevi::MCPHeaderFields headers;
};

// A connection's session state with its openings and answers scripted: each
// post takes the next reply (which may throw), each opening the next
// opening, and both are recorded.
class ScriptedRequestChannel final : public duzudevi::MCPRequestChannel {
public:
    using Reply = std::function<duzudevi::MCPExchangeResult()>;

    std::deque<ScriptedOpening> openings;
    std::deque<Reply> replies;

    std::vector<PostedMessage> posted;
    std::vector<qint64> cancelled;
    int openCount = 0;
    int forgetCount = 0;
    int forgetLegacyCount = 0;

    // Set together with info by open(), but the two can differ later: forgetLegacySession() clears
    // this and leaves info.
    bool described = false;
    std::optional<duzudevi::MCPConnectionInfo> info;
    std::optional<QString> sessionID;
    bool legacyOpen = false;
    qint64 nextID = 1;

    bool hasDescription() const override { return described; }
    std::optional<duzudevi::MCPConnectionInfo> connectionInfo() const override { return info; }
    std::optional<QString> legacySessionID() const override { return sessionID; }
    bool isLegacySessionOpen() const override { return legacyOpen; }

    QCoro::Task<void> open() override
    {
        ++openCount;
        // The opening's own request takes an id, as the handshake does.
        takeNextRequestID();
        // With no opening queued, the session settles nothing: info stays empty and described is
        // false.
        ScriptedOpening opening = openings.empty() ? ScriptedOpening{} : openings.front();
        if (!openings.empty())
            openings.pop_front();
        info = opening.connectionInfo;
        sessionID = opening.legacySessionID;
        described = info.has_value();
        // Depends on the era alone; a session id without legacy connection info does not open a
        // legacy session.
        legacyOpen = info && info->era == duzudevi::MCPConnectionInfo::Era::legacy;
        co_return;
    }

    // Forgetting a session does not reset the counter, so ids are not reused after a reopening.
    qint64 takeNextRequestID() override { return nextID++; }

    void forgetSession() override
    {
        ++forgetCount;
        info.reset();
        described = false;
        sessionID.reset();
        legacyOpen = false;
    }

    // Keeps info and sessionID, unlike forgetSession().
    void forgetLegacySession() override
    {
        ++forgetLegacyCount;
        legacyOpen = false;
        described = false;
    }

    QCoro::Task<duzudevi::MCPExchangeResult> post(duzudevi::JSONValue message, std::optional<qint64> id,
                                                  duzudevi::MCPHeaderFields headers, duzudevi::MCPElicitationHandler,
                                                  duzudevi::MCPNotificationHandler,
                                                  duzudevi::CancellationToken) override
    {
        // Recorded before a reply is looked for, so a post that fails still shows up.
        posted.push_back({std::move(message), id, std::move(headers)});
        if (replies.empty())
            throw std::runtime_error("no reply scripted");
        Reply reply = replies.front();
        // Removed before it runs, so a reply that throws is used up and the next post gets the one
        // after it.
        replies.pop_front();
        co_return reply();
    }

    void cancelRequest(qint64 id) override { cancelled.push_back(id); }
};

} // namespace mcptesting
