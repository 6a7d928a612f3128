/*
 * Keeps a small map of texts per window in the user defaults and picks the chat that a new-chat
 * action opens. Nothing is cached: storedChat and saveState each read the whole store, and
 * saveState changes one entry, prunes and writes everything back. chatForWindow does not touch
 * that store; it goes by the live table in WindowChats and the threads in ChatStore.
 */
#include "Core/Windows/AppWindows.h"

#include "Core/Windows/WindowChats.h"
#include "Configuration/DuzudEviConstants.h"
#include "Settings/UserDefaults.h"
#include "Storage/ChatStore.h"

#include <QDateTime>
#include <QLocale>
#include <QSet>

#include <algorithm>

namespace vosk::AppWindows {
namespace {

const QString stateKey = QStringLiteral("windows.state");
const QString usedAtKey = QStringLiteral("usedAt");

using WindowEntry = QHash<QString, QString>;
using WindowStore = QHash<QString, WindowEntry>;

// The whole store; empty when it is missing or any value is not a map of texts.
WindowStore readStore()
{
    WindowStore store;
    const auto stored = duzudevi::UserDefaults::shared()->map(stateKey);
    if (!stored)
        return store;
    for (auto window = stored->cbegin(); window != stored->cend(); ++window) {
        // One value of the wrong type discards the whole store, not just its window: the next
        // saveState that changes something then writes back a store with only its own entry.
        if (window.value().typeId() != QMetaType::QVariantMap)
            return {};
        WindowEntry entry;
        const QVariantMap values = window.value().toMap();
        for (auto value = values.cbegin(); value != values.cend(); ++value) {
            if (value.value().typeId() != QMetaType::QString)
                return {};
            entry.insert(value.key(), value.value().toString());
        }
        store.insert(window.key(), entry);
    }
    return store;
}

void writeStore(const WindowStore& store)
{
    QVariantMap stored;
    for (auto window = store.cbegin(); window != store.cend(); ++window) {
        QVariantMap entry;
        for (auto value = window.value().cbegin(); value != window.value().cend(); ++value)
            entry.insert(value.key(), value.value());
        stored.insert(window.key(), entry);
    }
    duzudevi::UserDefaults::shared()->setValue(stateKey, stored);
}

// The shortest text that reads back to the same double, always with a fraction.
QString timestampText(double seconds)
{
    QString text = QString::number(seconds, 'f', QLocale::FloatingPointShortest);
    // 1700000000 becomes "1700000000.0", while 1700000000.25 already has its point and stays as it
    // is.
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

double usedAt(const WindowEntry& entry)
{
    bool readable = false;
    const double seconds = entry.value(usedAtKey).toDouble(&readable);
    // A missing or unreadable stamp counts as 0, so such an entry sorts as the oldest and is
    // dropped first.
    return readable ? seconds : 0;
}

// Drops the least recently changed entries beyond the limit.
void prune(WindowStore& store)
{
    if (store.size() <= maximumStoredWindows)
        return;
    QList<QString> oldestFirst = store.keys();
    std::sort(oldestFirst.begin(), oldestFirst.end(),
              [&store](const QString& one, const QString& other) { return usedAt(store[one]) < usedAt(store[other]); });
    // With 42 entries and a limit of 40 the excess is 2, so the keys at 0 and 1 of the sorted list
    // go.
    const qsizetype excess = store.size() - maximumStoredWindows;
    for (qsizetype index = 0; index < excess; ++index)
        store.remove(oldestFirst[index]);
}

} // namespace

std::optional<QString> storedChat(const QString& key, const QString& sceneID)
{
    const WindowStore store = readStore();
    const auto entry = store.constFind(sceneID);
    if (entry == store.cend() || !entry->contains(key))
        return std::nullopt;
    return entry->value(key);
}

void saveState(const std::optional<QString>& value, const QString& key, const QString& sceneID)
{
    WindowStore store = readStore();
    WindowEntry entry = store.value(sceneID);
    // The optional keeps an absent key apart from a stored empty text, so saving an empty text
    // where nothing was stored still writes.
    const std::optional<QString> current = entry.contains(key) ? std::optional(entry.value(key)) : std::nullopt;
    if (current == value)
        return;
    if (value)
        entry.insert(key, *value);
    else
        entry.remove(key);
    // The stamp is set before prune runs, which ranks by it: a new entry without one would count
    // as the oldest. An entry whose last key was removed stays with just its stamp and still takes
    // up a place.
    entry.insert(usedAtKey, timestampText(QDateTime::currentMSecsSinceEpoch() / 1000.0));
    store.insert(sceneID, entry);
    prune(store);
    writeStore(store);
}

std::shared_ptr<duzudevi::ChatModel> chatForWindow(const std::optional<QString>& projectID,
                                                   const std::optional<QString>& sceneID)
{
    QSet<QString> others;
    const auto& openChats = WindowChats::shared().openChats();
    // Without a scene id, each open chat counts as another window's.
    for (auto open = openChats.cbegin(); open != openChats.cend(); ++open)
        if (!sceneID || open.key() != *sceneID)
            others.insert(open.value());
    duzudevi::ChatStore& chats = duzudevi::ChatStore::shared();
    if (others.isEmpty())
        return chats.openBlankChat(projectID);
    for (const duzudevi::ChatThread& thread : chats.threadsInProject(projectID)) {
        if (thread.title != duzudevi::DuzudEviConstants::defaultChatTitle || others.contains(thread.id)
            || chats.hasContent(thread.id))
            continue;
        if (auto blank = chats.model(thread.id))
            return blank;
        // The search ends at the first fitting thread even when it yields no model; a new thread
        // is made then.
        break;
    }
    return chats.createThread(projectID, duzudevi::DuzudEviConstants::defaultChatTitle);
}

} // namespace vosk::AppWindows
