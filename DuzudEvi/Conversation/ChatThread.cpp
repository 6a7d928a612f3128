/*
 * Builds chat metadata records and maps them to and from JSON. The keys in each fromJson must
 * match those in its toJson, and a field that may be absent is read with getOptional and written
 * with putIfPresent.
 */
#include "Conversation/ChatThread.h"

#include "Json/JsonObjectWriter.h"

namespace duzudevi {

ChatThread::Parent ChatThread::Parent::fromJson(const JsonObjectReader& reader)
{
    return {reader.get<QString>("threadID"), reader.getOptional<QString>("toolUseId"),
            reader.get<QString>("agentName")};
}

Json ChatThread::Parent::toJson() const
{
    return JsonObjectWriter()
        .put("threadID", threadID)
        .putIfPresent("toolUseId", toolUseId)
        .put("agentName", agentName)
        .take();
}

ChatThread ChatThread::make(QString id, QString title, Date createdAt, std::optional<Date> updatedAt, Kind kind,
                            std::optional<Parent> parent, std::optional<QString> projectID)
{
    // Without an updatedAt the thread counts as last updated when it was created: createdAt 100
    // alone gives 100 in both fields.
    const Date lastUpdate = updatedAt.value_or(createdAt);
    // The values go by position in the order of the struct's fields, with nullopt standing for
    // contextTokens. Swapping id and title in the struct would still compile here and mix them up.
    return {std::move(id), std::move(title), createdAt, lastUpdate, std::nullopt, kind, std::move(parent),
            std::move(projectID)};
}

ChatThread ChatThread::fromJson(const JsonObjectReader& reader)
{
    ChatThread thread;
    thread.id = reader.get<QString>("id");
    thread.title = reader.get<QString>("title");
    thread.createdAt = reader.get<Date>("createdAt");
    thread.updatedAt = reader.get<Date>("updatedAt");
    thread.contextTokens = reader.getOptional<qint64>("contextTokens");
    // A record without "kind" is read as a plain chat.
    thread.kind = reader.getOr<Kind>("kind", Kind::chat);
    thread.parent = reader.getOptional<Parent>("parent");
    thread.projectID = reader.getOptional<QString>("projectID");
    return thread;
}

Json ChatThread::toJson() const
{
    return JsonObjectWriter()
        .put("id", id)
        .put("title", title)
        .put("createdAt", createdAt)
        .put("updatedAt", updatedAt)
        .putIfPresent("contextTokens", contextTokens)
        .put("kind", kind)
        .putIfPresent("parent", parent)
        .putIfPresent("projectID", projectID)
        .take();
}

} // namespace duzudevi
