/*
 * Keeps, for each project, the chat it last showed and decides whether that chat is recent enough
 * to reopen. Two maps work together: the visits, which are saved, and the chats on screen now,
 * which tell a leaving app which visits to stamp. Each change to the visits rewrites the whole set
 * as one JSON text, which the constructor reads back.
 */
#include "Core/ChatSession/LastOpenChatStore.h"

#include "Json/JsonDecodeError.h"
#include "Json/JsonObjectWriter.h"
#include "Json/JsonReader.h"
#include "Json/JsonText.h"
#include "Settings/UserDefaults.h"

namespace vosk {

using duzudevi::Date;
using duzudevi::Json;

LastOpenChatStore::LastOpenChatStore(Clock now)
    : m_now(std::move(now))
    , m_visits(loadVisits())
{
}

LastOpenChatStore& LastOpenChatStore::shared()
{
    static LastOpenChatStore store;
    return store;
}

std::map<QString, LastOpenChatStore::Visit> LastOpenChatStore::loadVisits()
{
    const std::optional<QString> text = duzudevi::UserDefaults::shared()->string(settingsKey);
    if (!text)
        return {};
    std::map<QString, Visit> visits;
    try {
        const Json stored = duzudevi::JsonText::parse(text->toUtf8());
        const duzudevi::JsonObjectReader projects = duzudevi::JsonValueReader(stored).asObject();
        for (const auto& [projectID, value] : stored.items()) {
            const duzudevi::JsonObjectReader visit = projects.required(projectID).asObject();
            visits[QString::fromStdString(projectID)] = {visit.get<QString>("threadID"), visit.get<Date>("leftAt")};
        }
    } catch (const duzudevi::JsonDecodeError&) {
        // One entry that does not decode drops the whole set, including visits already read into
        // the map.
        return {};
    }
    return visits;
}

std::optional<QString> LastOpenChatStore::lastChat(const QString& projectID) const
{
    const auto visit = m_visits.find(projectID);
    // With the window at 600 seconds, a chat left 599 seconds ago is given and one left 600
    // seconds ago is not. The old visit stays stored.
    if (visit == m_visits.end() || m_now().secondsSince(visit->second.leftAt) >= reopenWindowSeconds)
        return std::nullopt;
    return visit->second.threadID;
}

void LastOpenChatStore::recordVisit(const QString& projectID, const QString& threadID)
{
    m_chatsOnScreen[projectID] = threadID;
    // This time is provisional: if neither leaving call follows, the window counts from when the
    // chat came up.
    m_visits[projectID] = {threadID, m_now()};
    persist();
}

void LastOpenChatStore::chatDisappeared(const QString& projectID, const QString& threadID)
{
    const auto onScreen = m_chatsOnScreen.find(projectID);
    // After a switch from chat A to B, a late call for A must not clear B here, nor stamp B's
    // visit below.
    if (onScreen != m_chatsOnScreen.end() && onScreen->second == threadID)
        m_chatsOnScreen.erase(onScreen);
    const auto visit = m_visits.find(projectID);
    if (visit == m_visits.end() || visit->second.threadID != threadID)
        return;
    visit->second.leftAt = m_now();
    persist();
}

void LastOpenChatStore::saveOnLeave()
{
    bool stamped = false;
    for (const auto& [projectID, threadID] : m_chatsOnScreen) {
        const auto visit = m_visits.find(projectID);
        // A project forgotten while its chat is on screen has no visit, and skipping it keeps that
        // visit from coming back.
        if (visit == m_visits.end() || visit->second.threadID != threadID)
            continue;
        visit->second.leftAt = m_now();
        stamped = true;
    }
    if (stamped)
        persist();
}

bool LastOpenChatStore::forgetProject(const QString& projectID)
{
    if (m_visits.erase(projectID) == 0)
        return false;
    persist();
    return true;
}

void LastOpenChatStore::persist() const
{
    // Field names and UTF-8 keys must match what loadVisits reads.
    Json projects = Json::object();
    for (const auto& [projectID, visit] : m_visits)
        projects[projectID.toStdString()] =
            duzudevi::JsonObjectWriter().put("threadID", visit.threadID).put("leftAt", visit.leftAt).take();
    duzudevi::UserDefaults::shared()->setValue(settingsKey, QString::fromUtf8(duzudevi::JsonText::compact(projects)));
}

} // namespace vosk
