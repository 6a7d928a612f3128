/*
 * Keeps each tool view as one JSON file whose path is derived from the chat id and view id. save
 * encodes a record and replaces its file, load reads and decodes it, and finish chains the two to
 * record how a call ended. Reading problems come back as an empty optional and writing problems go
 * to the log, so callers get no error from either. A single mutex guards the disk access, while
 * encoding, decoding and the change notification happen outside it.
 */
#include "MCP/ToolViewRecord.h"

#include "Configuration/Vidiv.h"
#include "Integrations/IntegrationJson.h"
#include "Integrations/IntegrationNames.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonReader.h"
#include "Json/JsonText.h"
#include "Notifications/DuzudEviNotifications.h"
#include "Storage/ChatStateStore.h"
#include "Storage/StateFile.h"

#include <QDir>
#include <QFileInfo>

#include <mutex>

namespace duzudevi {

namespace {

// Part of the path of every saved view: with another name, views already on disk would no longer
// be found.
const QString toolViewsFolderName = QStringLiteral("tool-views");

// Every read and write of a view file, in any chat, holds it.
std::mutex& toolViewLock()
{
    // A local static is initialised once even when several threads arrive together. The mutex is
    // not recursive, so code holding it must not call save, load or finish.
    static std::mutex lock;
    return lock;
}

// The inverse of statusText, by comparing against its texts so that the two cannot drift apart. A
// new status must also be added to this list, or files carrying it will not load.
ToolViewRecord::Status statusNamed(const QString& text)
{
    for (auto status : {ToolViewRecord::Status::running, ToolViewRecord::Status::completed,
                        ToolViewRecord::Status::cancelled}) {
        if (ToolViewRecord::statusText(status) == text)
            return status;
    }
    throw JsonDecodeError(QStringLiteral("status"), QStringLiteral("Unknown status \"%1\".").arg(text));
}

void logFailedSave(const ToolViewRecord& record, const QString& chatID, const QString& error)
{
    Vidiv::logger()->log(VidivLogLevel::warning, QStringLiteral("An MCP App's view could not be saved"),
                         {{QStringLiteral("action"), QStringLiteral("save_tool_view")},
                          {QStringLiteral("chat_id"), chatID},
                          {QStringLiteral("status"), ToolViewRecord::statusText(record.status)},
                          {QStringLiteral("error"), error}});
}

// The folder is made, then the file written whole; the failure's text, or none.
std::optional<QString> writeViewFile(const QString& path, const QByteArray& bytes)
{
    // Called with toolViewLock held. The folder is made on each write because a chat's first view
    // may find none.
    const QString folder = QFileInfo(path).path();
    if (!QDir().mkpath(folder))
        return QStringLiteral("The folder %1 could not be created.").arg(folder);
    return StateFile::writeAtomically(path, bytes);
}

} // namespace

QString ToolViewRecord::statusText(Status status)
{
    switch (status) {
    case Status::running:
        return QStringLiteral("running");
    case Status::completed:
        return QStringLiteral("completed");
    case Status::cancelled:
        return QStringLiteral("cancelled");
    }
    // Reached only by a value outside the enumerators. Leaving out a default case lets the
    // compiler warn when a new status is not handled.
    return {};
}

std::optional<QString> ToolViewRecord::fileURL(const QString& chatID, const QString& viewID,
                                               const std::optional<QString>& root)
{
    // A view id with nothing file-safe in it would name the folder itself.
    const QString name = IntegrationNames::fileSafeName(viewID, true);
    if (name.isEmpty())
        return std::nullopt;
    const QString chatsFolder = root ? *root : ChatStateStore::current()->directoryURL();
    // A safe name of "abc" gives "tool-views/abc.json" inside the chat's folder.
    return ChatStateStore::chatFileIn(chatsFolder, chatID, toolViewsFolderName + QLatin1Char('/') + name
                                                               + QStringLiteral(".json"));
}

QByteArray ToolViewRecord::fileData() const
{
    Json object = Json::object();
    object["viewID"] = viewID;
    object["integrationID"] = integrationID;
    object["toolName"] = toolName;
    object["toolTitle"] = toolTitle;
    object["resourceURI"] = resourceURI;
    object["tool"] = tool.toJson();
    object["arguments"] = arguments.toJson();
    // The key is left out rather than written as null, so a call still running reads back with no
    // result.
    if (result)
        object["result"] = result->toJson();
    object["status"] = statusText(status);
    object["createdAt"] = IntegrationJson::dateToJson(createdAt);
    return IntegrationJson::encode(object);
}

std::optional<ToolViewRecord> ToolViewRecord::fromFileData(const QByteArray& data)
{
    // Malformed JSON, a missing key and an unknown status all end in the catch below, so a damaged
    // file looks to load's callers like a view that was never saved.
    try {
        const Json json = JsonText::parse(data);
        const JsonObjectReader object = JsonValueReader(json).asObject();
        ToolViewRecord record;
        record.viewID = object.get<QString>("viewID");
        record.integrationID = object.get<QString>("integrationID");
        record.toolName = object.get<QString>("toolName");
        record.toolTitle = object.get<QString>("toolTitle");
        record.resourceURI = object.get<QString>("resourceURI");
        record.tool = object.get<JSONValue>("tool");
        record.arguments = object.get<JSONValue>("arguments");
        record.result = object.getOptional<JSONValue>("result");
        record.status = statusNamed(object.get<QString>("status"));
        record.createdAt = IntegrationJson::decodeDate(object.required("createdAt"));
        return record;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void ToolViewRecord::save(const ToolViewRecord& record, const QString& chatID, const std::optional<QString>& root)
{
    const std::optional<QString> path = fileURL(chatID, record.viewID, root);
    std::optional<QString> failure;
    if (!path) {
        failure = QStringLiteral("The chat or the view has no usable file name.");
    } else {
        // Encoded before the lock is taken, so other views wait only for the disk work.
        const QByteArray bytes = record.fileData();
        std::lock_guard hold(toolViewLock());
        failure = writeViewFile(*path, bytes);
    }
    if (failure)
        logFailedSave(record, chatID, *failure);
    // Posted once the lock has been released, so a listener may load the view straight away
    // without blocking on this save.
    DuzudEviNotifications::shared().postToolViewsDidChange(record.viewID);
}

std::optional<ToolViewRecord> ToolViewRecord::load(const QString& chatID, const QString& viewID,
                                                   const std::optional<QString>& root)
{
    const std::optional<QString> path = fileURL(chatID, viewID, root);
    if (!path)
        return std::nullopt;
    StateFile::ReadResult read;
    {
        // The inner block ends the lock before the bytes are decoded, which needs no protection.
        std::lock_guard hold(toolViewLock());
        read = StateFile::read(*path);
    }
    if (read.status != StateFile::ReadStatus::read)
        return std::nullopt;
    return fromFileData(read.bytes);
}

void ToolViewRecord::finish(const QString& chatID, const QString& viewID, const std::optional<JSONValue>& result,
                            const std::optional<QString>& root)
{
    std::optional<ToolViewRecord> record = load(chatID, viewID, root);
    if (!record)
        return;
    // Assigned even when empty, so a cancelled view keeps no earlier result. Both load and save
    // take the lock themselves, so it must not be held around this function.
    record->result = result;
    record->status = result ? Status::completed : Status::cancelled;
    save(*record, chatID, root);
}

} // namespace duzudevi
