/*
 * Builds the list of apps and their API keys for a scope and carries out saves and reads of single
 * values. A reload gathers repositories and registered keys in the background, then asks the
 * backend which website keys have a value, and finally publishes the merged list, provided no
 * newer reload has begun. Saving writes to the local store or the backend depending on the app's
 * kind, then reloads until the shown list is current and reports the outcome to analytics. The
 * coroutines are static and hold the object through a QPointer, which turns null when the object
 * is destroyed, so they test it again after a wait before touching members.
 */
#include "Core/ApiKeys/APIKeysState.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/ApiKeys/ApiKeyStore.h"
#include "Core/ApiKeys/WebsiteKeys.h"
#include "Core/Application/AppNotifications.h"
#include "Core/Backend/VoskAPIError.h"
#include "Configuration/Vidiv.h"
#include "Foundation/BackgroundWork.h"
#include "Foundation/Paths.h"
#include "Foundation/TaskLauncher.h"
#include "Core/Probes/ProjectProbe.h"
#include "Core/Backend/AnalyticsErrorDetail.h"

#include <QFileInfo>

namespace vosk {

namespace {

bool hasDockerfile(const RepositoryProbe& probe)
{
    // Follows the file system, not the registrations: a folder that happens to be called
    // Dockerfile doesn't count.
    return QFileInfo(duzudevi::Paths::appending(probe.url, QStringLiteral("Dockerfile"))).isFile();
}

// A null map means that the backend's answer isn't known, which differs from an empty map, where
// the key is known to have no value.
APIKeysState::Key webKey(const ApiKeyEntry& entry, const WebsiteKeyMap* names)
{
    if (!names)
        return {entry, false, true};
    return {entry, names->contains(entry.key), false};
}

QVariantMap failureProperties(const QString& reason, const std::exception& error)
{
    return {{QStringLiteral("reason"), reason}, {QStringLiteral("error"), analyticsErrorDetail(error)}};
}

} // namespace

APIKeysState::APIKeysState(QObject* parent)
    : QObject(parent)
{
    // With the default connection type the slot runs directly when the signal comes from this
    // object's thread, and is queued to that thread otherwise.
    connect(
        &AppNotifications::shared(), &AppNotifications::apiKeyStoreDidChange, this, &APIKeysState::reloadWhenInScope);
    // Queued even on the same thread, so the reload starts from the event loop after the code that
    // announced the change has returned.
    connect(&AppNotifications::shared(), &AppNotifications::runConfigurationStoreDidChange, this,
        &APIKeysState::reloadWhenInScope, Qt::QueuedConnection);
}

int APIKeysState::missingKeyCount() const
{
    int missing = 0;
    for (const AppKeys& app : m_apps) {
        for (const Key& key : app.keys)
            missing += !key.hasValue && !key.isUnknown;
    }
    return missing;
}

bool APIKeysState::hasKeys() const
{
    return std::any_of(m_apps.begin(), m_apps.end(), [](const AppKeys& app) { return !app.keys.empty(); });
}

QCoro::Task<> APIKeysState::refresh(duzudevi::AgentScope scope)
{
    // For a different scope the remembered names and shown apps go first, so nothing of the old
    // scope stays visible while the new one loads. Refreshing the same scope keeps the current
    // list on screen until the result arrives.
    if (!(scope == m_scope)) {
        m_webValues.clear();
        setApps({});
    }
    m_scope = std::move(scope);
    return reload();
}

QCoro::Task<> APIKeysState::reload()
{
    return reloadState(QPointer<APIKeysState>(this));
}

QCoro::Task<std::optional<QString>> APIKeysState::save(QString value, Key key, AppKeys app)
{
    // The value, key and app are moved into the coroutine as its own copies, so the save doesn't
    // depend on the caller's objects staying alive across its waits.
    if (app.kind == AppKeys::Kind::webApp)
        return saveWebValue(QPointer<APIKeysState>(this), std::move(value), std::move(key), std::move(app));
    return saveAppValue(QPointer<APIKeysState>(this), std::move(value), std::move(key), std::move(app));
}

QCoro::Task<QString> APIKeysState::storedValue(Key key, AppKeys app)
{
    return readValue(std::move(key), std::move(app));
}

QCoro::Task<> APIKeysState::reloadState(QPointer<APIKeysState> state)
{
    if (!state)
        co_return;
    // Taking a new number makes each reload still under way outdated. If reload 5 is waiting when
    // reload 6 starts, 5 finds 6 in the counter and drops its result.
    const qint64 generation = ++state->m_refreshGeneration;
    const duzudevi::AgentScope scope = state->m_scope;
    // Without a root there is nothing to gather, so the empty list is published right away. The
    // number was raised before this, so an earlier reload can't fill the list again.
    if (!scope.root()) {
        state->m_publishedGeneration = generation;
        state->setApps({});
        co_return;
    }
    // The work captures a copy of the scope and no pointer to the state, so it reads no members
    // while it runs in the background.
    std::function<Gathered()> work = [scope] { return gather(scope); };
    Gathered gathered = co_await duzudevi::runInBackground(std::move(work));
    if (!state)
        co_return;
    // learnWebValues takes its own copy of the web apps, because the gathered list is needed again
    // below to build the rows.
    const std::map<QString, WebsiteKeyValues> learned = co_await learnWebValues(gathered.webApps);
    // A newer reload, or another scope, owns what is shown.
    if (!state || !(state->m_scope == scope) || state->m_refreshGeneration != generation)
        co_return;
    for (const auto& [repositoryKey, values] : learned) {
        // An answer of another kind leaves the remembered names as they were, so a failed listing
        // doesn't turn keys with a value into unknown ones.
        if (values.kind == WebsiteKeyValues::Kind::known)
            state->m_webValues[repositoryKey] = values.names;
    }
    // Local apps come first and web apps are appended after them, which gives apps() its order.
    std::vector<AppKeys> apps = std::move(gathered.iOSApps);
    for (AppKeys& webApp : state->webAppsOf(gathered.webApps, learned))
        apps.push_back(std::move(webApp));
    state->m_publishedGeneration = generation;
    state->setApps(std::move(apps));
}

QCoro::Task<> APIKeysState::reloadUntilCurrent(QPointer<APIKeysState> state)
{
    // A reload started meanwhile (by a change announcement) drops this one's
    // result; reload again until the shown apps are the newest read.
    while (state) {
        co_await reloadState(state);
        // If this pass was number 7 and a change announcement started number 8, then 7 publishes
        // nothing. The loop ends if 8 has published by now; otherwise it starts 9, which replaces
        // 8.
        if (!state || state->m_publishedGeneration == state->m_refreshGeneration)
            co_return;
    }
}

// Looks at the disk and the key store only, and touches no member, as it runs in the background.
// The two passes are independent: a repository that has both a key manager and a Dockerfile
// appears in both lists.
APIKeysState::Gathered APIKeysState::gather(const duzudevi::AgentScope& scope)
{
    Gathered gathered;
    const std::vector<RepositoryProbe> probes = ProjectProbe::make(scope).repositories;
    for (const RepositoryProbe& probe : probes) {
        if (!probe.hasKeyManager)
            continue;
        AppKeys app{AppKeys::Kind::iOSApp, probe, {}};
        for (const ApiKeyEntry& entry : ApiKeyStore::registrations(probe.owner, probe.ownerKey)) {
            // Without an app folder there is no place to look for a value, so the key is still
            // listed, but as having none.
            const bool stored
                = probe.appFolder && ApiKeyStore::hasValue(entry, {probe.owner, probe.ownerKey}, probe.appFolder);
            app.keys.push_back({entry, stored, false});
        }
        gathered.iOSApps.push_back(std::move(app));
    }
    for (const RepositoryProbe& probe : probes) {
        if (hasDockerfile(probe))
            gathered.webApps.push_back({probe, ApiKeyStore::registrations(probe.owner, probe.ownerKey)});
    }
    return gathered;
}

QCoro::Task<std::map<QString, WebsiteKeyValues>> APIKeysState::learnWebValues(std::vector<WebApp> webApps)
{
    // Every listing starts before the first is awaited, so they run at once.
    std::vector<std::pair<QString, QCoro::Task<WebsiteKeyValues>>> running;
    for (const WebApp& webApp : webApps) {
        // A web app without registered keys has no row to fill in, so the backend isn't asked
        // about it.
        if (!webApp.entries.empty())
            running.emplace_back(
                webApp.repository.key, WebsiteKeys::values(WebsiteKeys::repositoryOf(webApp.repository)));
    }
    std::map<QString, WebsiteKeyValues> learned;
    // Awaited in list order, so the total wait is about that of the slowest listing and not the
    // sum of them all.
    for (auto& [repositoryKey, listing] : running)
        learned[repositoryKey] = co_await std::move(listing);
    co_return learned;
}

std::vector<APIKeysState::AppKeys> APIKeysState::webAppsOf(
    const std::vector<WebApp>& webApps, const std::map<QString, WebsiteKeyValues>& learned) const
{
    std::vector<AppKeys> apps;
    for (const WebApp& webApp : webApps) {
        // Stays null when neither the remembered names nor this answer know the repository, and
        // webKey then marks each of its keys as unknown. Remembered names come first; reloadState
        // has already merged fresh known answers into them.
        const WebsiteKeyMap* names = nullptr;
        if (const auto remembered = m_webValues.find(webApp.repository.key); remembered != m_webValues.end())
            names = &remembered->second;
        else if (const auto answer = learned.find(webApp.repository.key);
                 answer != learned.end() && answer->second.kind == WebsiteKeyValues::Kind::known)
            names = &answer->second.names;
        AppKeys app{AppKeys::Kind::webApp, webApp.repository, {}};
        for (const ApiKeyEntry& entry : webApp.entries)
            app.keys.push_back(webKey(entry, names));
        apps.push_back(std::move(app));
    }
    return apps;
}

QCoro::Task<std::optional<QString>> APIKeysState::saveWebValue(
    QPointer<APIKeysState> state, QString value, Key key, AppKeys app)
{
    std::optional<QString> failure;
    try {
        co_await WebsiteKeys::save(value, key.entry.key, WebsiteKeys::repositoryOf(app.repository));
    } catch (const std::exception& error) {
        // The cast gives null for exceptions of other types, so anything but a signed-out backend
        // error is reported as backend_failed.
        const auto* backendError = dynamic_cast<const VoskAPIError*>(&error);
        const bool signedOut = backendError && backendError->kind() == VoskAPIError::Kind::signedOut;
        QVariantMap properties
            = failureProperties(signedOut ? QStringLiteral("signed_out") : QStringLiteral("backend_failed"), error);
        properties.insert(QStringLiteral("web_app"), true);
        ProductAnalyticsManager::capture(AnalyticsEvent::apiKeySaveFailed, properties);
        failure = signedOut ? QStringLiteral("Sign in to your Tarnwick account in Accounts to save this key.")
                            : QStringLiteral("The key couldn't be saved. Check your connection and try again.");
    }
    // A failure leaves the remembered names and the shown list untouched. When the state is gone
    // but the save went through, the result is still success, only without a reload.
    if (failure || !state)
        co_return failure;
    // The remembered names are brought in line with the save before the reload, so the key shows
    // its new state even if the next listing fails. The entry is created here if this repository
    // had none. The reference isn't used after the wait below, during which a refresh may clear
    // the map.
    WebsiteKeyMap& names = state->m_webValues[app.repository.key];
    if (value.isEmpty())
        names.erase(key.entry.key);
    else
        names[key.entry.key] = WebsiteKey{key.entry.key};
    co_await reloadUntilCurrent(state);
    if (state)
        state->captureSaved(value, key, true);
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> APIKeysState::saveAppValue(
    QPointer<APIKeysState> state, QString value, Key key, AppKeys app)
{
    // Values are stored by app folder, so without one the save ends here, before any background
    // work or reload.
    if (!app.repository.appFolder) {
        ProductAnalyticsManager::capture(
            AnalyticsEvent::apiKeySaveFailed, {{QStringLiteral("reason"), QStringLiteral("no_app_folder")}});
        co_return QStringLiteral("The app's folder could not be found.");
    }
    // Copies for the background work, which holds nothing of the state and can finish after it is
    // destroyed.
    const RepositoryProbe repository = app.repository;
    const ApiKeyEntry entry = key.entry;
    std::function<bool()> write = [repository, value, entry] {
        {
            // The inner block ends the lock before the change is announced, so a listener that
            // reads the store in response doesn't run into a lock still held here.
            const std::scoped_lock held(ApiKeyStore::stateFile.lock());
            ApiKeyStore::writeValue({repository.owner, repository.ownerKey}, repository.appFolder, value, entry);
        }
        // Reached only when the write didn't throw. The announcement can start a reload of its
        // own, which is why the save below waits with reloadUntilCurrent and not with a single
        // reload.
        ApiKeyStore::announceChange(repository.owner);
        return true;
    };
    std::optional<QString> failure;
    try {
        co_await duzudevi::runInBackground(std::move(write));
    } catch (const std::exception& error) {
        // Separates errors of the key store itself from other failures, for the analytics reason
        // only; the person sees the description of the error in both cases.
        const bool encryption = dynamic_cast<const ApiKeyStore::ApiKeyStoreError*>(&error) != nullptr;
        ProductAnalyticsManager::capture(AnalyticsEvent::apiKeySaveFailed,
            failureProperties(
                encryption ? QStringLiteral("encryption_failed") : QStringLiteral("write_failed"), error));
        failure = duzudevi::UserFacingError::descriptionOf(error);
    }
    if (failure || !state)
        co_return failure;
    co_await reloadUntilCurrent(state);
    if (state)
        state->captureSaved(value, key, false);
    co_return std::nullopt;
}

QCoro::Task<QString> APIKeysState::readValue(Key key, AppKeys app)
{
    // Answers before any background work starts: a website's value isn't read back, and a value
    // without an app folder can't be located.
    if (app.kind == AppKeys::Kind::webApp || !app.repository.appFolder)
        co_return QString();
    const RepositoryProbe repository = app.repository;
    const ApiKeyEntry entry = key.entry;
    std::function<std::optional<QString>()> read = [repository, entry] {
        return ApiKeyStore::readValue(entry, {repository.owner, repository.ownerKey}, repository.appFolder);
    };
    const std::optional<QString> value = co_await duzudevi::runInBackground(std::move(read));
    if (value)
        co_return *value;
    // A missing value is worth a warning only if the list showed the key as stored. The caller
    // gets an empty string in both cases, and the log line doesn't name the key.
    if (key.hasValue)
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
            QStringLiteral("A stored API key could not be read"),
            {{QStringLiteral("action"), QStringLiteral("read_api_key")}});
    co_return QString();
}

void APIKeysState::setApps(std::vector<AppKeys> apps)
{
    // Reloads often find nothing new; comparing first keeps listeners from rebuilding for an
    // identical list.
    if (apps == m_apps)
        return;
    m_apps = std::move(apps);
    emit appsChanged();
}

void APIKeysState::reloadWhenInScope(const QString& projectFolder)
{
    // An announcement without a folder can't be matched to a project, so it is ignored.
    if (projectFolder.isEmpty())
        return;
    // Both sides are standardized, so two spellings of one path compare as equal. The first match
    // starts one reload and ends the search.
    const QString changed = duzudevi::Paths::standardized(projectFolder);
    for (const QString& folder : m_scope.projectFolders()) {
        if (duzudevi::Paths::standardized(folder) == changed) {
            duzudevi::launchTask(this, QStringLiteral("reload_api_keys"),
                [state = QPointer<APIKeysState>(this)] { return reloadState(state); });
            return;
        }
    }
}

// Called after the reload, so pending_count already reflects the save, while key is the copy from
// before it and tells whether a value existed. Filling one of three missing keys gives cleared
// false, replaced false and a pending count of 2, if nothing else changed.
void APIKeysState::captureSaved(const QString& value, const Key& key, bool webApp) const
{
    QVariantMap properties{{QStringLiteral("cleared"), value.isEmpty()},
        {QStringLiteral("replaced"), !value.isEmpty() && key.hasValue},
        {QStringLiteral("pending_count"), missingKeyCount()}};
    if (webApp)
        properties.insert(QStringLiteral("web_app"), true);
    ProductAnalyticsManager::capture(AnalyticsEvent::apiKeySaved, properties);
}

} // namespace vosk
