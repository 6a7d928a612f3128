#pragma once

#include "Foundation/Date.h"
#include "Values/JSONValue.h"

#include <QString>

#include <optional>

namespace duzudevi {

// One call of a tool that has its own page, saved in the chat's
// "tool-views" folder so the page can be shown again with the call's input
// and result, also after a restart. The functions may run on any thread;
// one app-wide lock covers every read and write of a view file.
struct ToolViewRecord {
    enum class Status { running, completed, cancelled };

    QString viewID;
    QString integrationID;
    QString toolName;
    QString toolTitle;
    QString resourceURI;
    // The tool's description as the page is given it.
    JSONValue tool;
    JSONValue arguments;
    // The call's whole result; absent while it runs and when it did not complete.
    std::optional<JSONValue> result;
    Status status = Status::running;
    Date createdAt;

    bool operator==(const ToolViewRecord&) const = default;

    static QString statusText(Status status);

    // The view file: "tool-views/<file-safe view id>.json" in the chat's
    // folder under root, or under the current chats folder without one.
    // None when no chats folder is known or the chat id is not a plain name.
    static std::optional<QString> fileURL(const QString& chatID, const QString& viewID,
                                          const std::optional<QString>& root = std::nullopt);

    // Writes the file atomically, then posts "ToolViewsDidChange" with the
    // view id on the main thread, also after a failed write (which is logged).
    static void save(const ToolViewRecord& record, const QString& chatID,
                     const std::optional<QString>& root = std::nullopt);
    // Marks the saved view completed with the result, or cancelled without
    // one. A view never saved, or one that cannot be read back, stays as it is.
    static void finish(const QString& chatID, const QString& viewID, const std::optional<JSONValue>& result,
                       const std::optional<QString>& root = std::nullopt);
    // The saved view, read under the lock; none when missing or unreadable.
    static std::optional<ToolViewRecord> load(const QString& chatID, const QString& viewID,
                                              const std::optional<QString>& root = std::nullopt);

    // The file's JSON: every key but "result" required, dates as ISO 8601.
    static std::optional<ToolViewRecord> fromFileData(const QByteArray& data);
    QByteArray fileData() const;
};

} // namespace duzudevi
