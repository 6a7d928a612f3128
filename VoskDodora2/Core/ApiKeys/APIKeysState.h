#pragma once

#include "Core/ApiKeys/ApiKeyEntry.h"
#include "Core/ApiKeys/WebsiteKeyValues.h"
#include "Core/Probes/RepositoryProbe.h"
#include "Storage/AgentScope.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace vosk {

// Which apps of one reach of the agent need API keys, which of their keys
// have a value, and the person's entering, replacing, clearing and reading
// back of a value: an iOS app's values through ApiKeyStore, a website's
// through the backend (WebsiteKeys; a website's stored value is never read
// back). It reloads itself when a project of its scope announces a change of
// its keys or of its repository types. Main thread only.
class APIKeysState : public QObject {
    Q_OBJECT

public:
    struct Key {
        ApiKeyEntry entry;
        bool hasValue = false;
        // The backend's listing was not available (websites only); hasValue is then false.
        bool isUnknown = false;

        bool operator==(const Key&) const = default;
    };

    // One app with its registered keys, in registration order. Its kind is
    // the list it was found in (the template's key manager, or a
    // Dockerfile), and saving and reading go by it.
    struct AppKeys {
        enum class Kind { iOSApp, webApp };

        Kind kind = Kind::iOSApp;
        RepositoryProbe repository;
        std::vector<Key> keys;

        bool operator==(const AppKeys&) const = default;
    };

    explicit APIKeysState(QObject* parent = nullptr);

    // Every iOS app with a key manager, then every web app with a Dockerfile,
    // each in the scope's order; listed also without keys.
    const std::vector<AppKeys>& apps() const { return m_apps; }
    // For each web app's repository key, the names the backend last said have a value.
    const std::map<QString, WebsiteKeyMap>& webValues() const { return m_webValues; }
    const duzudevi::AgentScope& scope() const { return m_scope; }
    qint64 refreshGeneration() const { return m_refreshGeneration; }

    // Keys without a value, leaving out those whose state is unknown.
    int missingKeyCount() const;
    bool hasKeys() const;

    // Sets the scope, emptying what is shown first when it differs, and reloads.
    QCoro::Task<> refresh(duzudevi::AgentScope scope);
    // Reads the apps of the scope again; only the latest reload of the
    // current scope publishes, whatever the order they finish in.
    QCoro::Task<> reload();
    // Stores the value, or clears it when empty; none on success, else the
    // sentence to show the person.
    QCoro::Task<std::optional<QString>> save(QString value, Key key, AppKeys app);
    // An iOS app's stored value; "" for websites and when there is none.
    QCoro::Task<QString> storedValue(Key key, AppKeys app);

signals:
    void appsChanged();

private:
    struct WebApp {
        RepositoryProbe repository;
        std::vector<ApiKeyEntry> entries;
    };
    struct Gathered {
        std::vector<AppKeys> iOSApps;
        std::vector<WebApp> webApps;
    };

    static QCoro::Task<> reloadState(QPointer<APIKeysState> state);
    static QCoro::Task<> reloadUntilCurrent(QPointer<APIKeysState> state);
    static Gathered gather(const duzudevi::AgentScope& scope);
    static QCoro::Task<std::map<QString, WebsiteKeyValues>> learnWebValues(std::vector<WebApp> webApps);
    static QCoro::Task<std::optional<QString>> saveWebValue(
        QPointer<APIKeysState> state, QString value, Key key, AppKeys app);
    static QCoro::Task<std::optional<QString>> saveAppValue(
        QPointer<APIKeysState> state, QString value, Key key, AppKeys app);
    static QCoro::Task<QString> readValue(Key key, AppKeys app);

    std::vector<AppKeys> webAppsOf(
        const std::vector<WebApp>& webApps, const std::map<QString, WebsiteKeyValues>& learned) const;
    void setApps(std::vector<AppKeys> apps);
    void reloadWhenInScope(const QString& projectFolder);
    void captureSaved(const QString& value, const Key& key, bool webApp) const;

    std::vector<AppKeys> m_apps;
    std::map<QString, WebsiteKeyMap> m_webValues;
    qint64 m_refreshGeneration = 0;
    // The generation of the reload whose result is shown.
    qint64 m_publishedGeneration = 0;
    duzudevi::AgentScope m_scope = duzudevi::AgentScope::none();
};

} // namespace vosk
