/*
 * Keeps each chat's steering marks in memory, backed by one JSON file per chat. Reading and saving
 * both go through marks(), which loads the file on the chat's first use and answers from the cache
 * afterwards. A file that exists but cannot be loaded counts as an empty list and puts the chat in
 * m_unreadFiles; the next save must then move that file away before it writes. Callers of save()
 * pass a change, such as the one recordDelivered() builds, and it edits the cached list before
 * anything reaches the disk.
 */
#include "Core/ChatSession/ChatSteers.h"

#include "Core/UnreadableFiles/UnreadableFile.h"
#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonObjectWriter.h"
#include "Json/JsonText.h"
#include "Storage/ChatStateStore.h"
#include "Storage/StateFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include <cmath>

namespace vosk {

namespace {

using duzudevi::Date;
using duzudevi::Json;
using duzudevi::StateFile;

// Marks within this many seconds of an entry's time belong to that entry.
constexpr double sameEntryTolerance = 0.001;

void logWarning(const QString& message, const QString& action, const QString& chatID, const QString& detailKey,
                const QString& detail)
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, message,
                                   {{QStringLiteral("action"), action},
                                    {QStringLiteral("chat_id"), chatID},
                                    {detailKey, detail}});
}

void logSaveFailure(const QString& chatID, const QString& error)
{
    logWarning(QStringLiteral("A chat's steering marks could not be saved"), QStringLiteral("save_chat_steers"), chatID,
               QStringLiteral("error"), error);
}

} // namespace

ChatSteers::ChatSteers(std::optional<QString> chatsDirectory)
    : m_chatsDirectory(std::move(chatsDirectory))
{
}

ChatSteers& ChatSteers::shared()
{
    static ChatSteers store;
    return store;
}

ChatSteers::Mark ChatSteers::Mark::fromJson(const duzudevi::JsonObjectReader& reader)
{
    return {reader.get<Date>("afterEntryAt"), reader.get<ChatSteer>("steer"), reader.get<Date>("deliveredAt")};
}

Json ChatSteers::Mark::toJson() const
{
    return duzudevi::JsonObjectWriter()
        .put("afterEntryAt", afterEntryAt)
        .put("steer", steer)
        .put("deliveredAt", deliveredAt)
        .take();
}

// Without a folder of its own, the store asks for the current chat state store's folder at each
// call and does not remember it.
std::optional<QString> ChatSteers::fileURL(const QString& chatID) const
{
    return duzudevi::ChatStateStore::chatFileIn(
        m_chatsDirectory.value_or(duzudevi::ChatStateStore::current()->directoryURL()), chatID, fileName);
}

std::vector<ChatSteer> ChatSteers::deliveredSteers(const QString& chatID, Date afterEntryAt)
{
    std::vector<ChatSteer> steers;
    for (const Mark& mark : marks(chatID)) {
        // The tolerance works in both directions: for an entry at 100.0 s, marks at 99.9996 and
        // 100.0004 match, one at 100.002 does not.
        if (std::abs(mark.afterEntryAt.secondsSince(afterEntryAt)) < sameEntryTolerance)
            steers.push_back(mark.steer);
    }
    return steers;
}

void ChatSteers::save(const QString& chatID, const Change& change)
{
    // This must come before the look at m_unreadFiles, because loading the marks is what fills
    // that set. The reference leads into the cache, so the change edits the cached list itself.
    std::vector<Mark>& cached = marks(chatID);
    change(cached);
    const std::optional<QString> path = fileURL(chatID);
    if (!path) {
        logSaveFailure(chatID, QStringLiteral("The chat has no state folder."));
        return;
    }
    if (m_unreadFiles.contains(chatID) && !setAsideUnreadFile(chatID, *path))
        return;
    if (const std::optional<QString> error = write(*path, cached))
        logSaveFailure(chatID, *error);
}

ChatSteers::Change ChatSteers::recordDelivered(std::vector<ChatSteer> steers, Date afterEntryAt, Date deliveredAt)
{
    // The change owns copies of the messages and times, so it can run after the caller's own are
    // gone.
    return [steers = std::move(steers), afterEntryAt, deliveredAt](std::vector<Mark>& marks) {
        for (const ChatSteer& steer : steers) {
            // The search covers marks added earlier in this same loop, so ids A, B, A on an empty
            // list leave two marks. Recording a message again keeps its first entry and delivery
            // time.
            const bool known = std::any_of(marks.begin(), marks.end(),
                                           [&steer](const Mark& mark) { return mark.steer.id == steer.id; });
            if (!known)
                marks.push_back({afterEntryAt, steer, deliveredAt});
        }
    };
}

std::vector<ChatSteers::Mark>& ChatSteers::marks(const QString& chatID)
{
    auto cached = m_files.find(chatID);
    // An empty result is cached too, so a missing file is looked for once per chat. References
    // handed out stay valid while other chats are added, because a std::map does not move its
    // elements.
    if (cached == m_files.end())
        cached = m_files.emplace(chatID, readMarks(chatID)).first;
    return cached->second;
}

std::vector<ChatSteers::Mark> ChatSteers::readMarks(const QString& chatID)
{
    const std::optional<QString> path = fileURL(chatID);
    if (!path)
        return {};
    const StateFile::ReadResult read = StateFile::read(*path);
    // A missing file holds nothing to protect, so the chat stays out of m_unreadFiles and its
    // first save writes directly.
    if (read.status == StateFile::ReadStatus::missing)
        return {};
    if (read.status == StateFile::ReadStatus::read) {
        // One mark that fails to decode discards the whole list. The error then takes the same way
        // out as a failed read, below.
        try {
            const Json file = duzudevi::JsonText::parse(read.bytes);
            return duzudevi::JsonValueReader(file).asObject().get<std::vector<Mark>>("marks");
        } catch (const duzudevi::JsonDecodeError&) {
        }
    }
    m_unreadFiles.insert(chatID);
    return {};
}

bool ChatSteers::setAsideUnreadFile(const QString& chatID, const QString& path)
{
    const std::optional<QString> movedTo = setAsideUnreadableFile(path);
    if (!movedTo && !QFileInfo::exists(path)) {
        // Gone meanwhile: nothing is left to lose.
        m_unreadFiles.remove(chatID);
        return true;
    }
    if (!movedTo) {
        // Writing over it would lose the marks it holds; the cache keeps the
        // new ones until a later save can move it.
        logSaveFailure(chatID, QStringLiteral("The unreadable steering marks file could not be set aside."));
        return false;
    }
    // Forgetting the chat here lets later saves write directly; otherwise the next one would move
    // the new, good file away.
    m_unreadFiles.remove(chatID);
    logWarning(QStringLiteral("A chat's unreadable steering marks file was set aside"),
               QStringLiteral("set_aside_chat_steers"), chatID, QStringLiteral("file"),
               duzudevi::Paths::lastComponent(*movedTo));
    return true;
}

std::optional<QString> ChatSteers::write(const QString& path, const std::vector<Mark>& marks) const
{
    const QString folder = QFileInfo(path).path();
    if (!QDir().mkpath(folder))
        return QStringLiteral("The chat's state folder could not be created.");
    const Json file = duzudevi::JsonObjectWriter().put("marks", marks).take();
    return StateFile::writeAtomically(path, duzudevi::JsonText::compact(file));
}

} // namespace vosk
