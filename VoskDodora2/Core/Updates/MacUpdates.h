#pragma once

#include "Core/Identity/VoskAccount.h"
#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QPluginLoader;

namespace vosk {

class UpdaterPlugin;

// The application's side of the update plug-in: loads it once from its
// install path, starts it, hands it the request headers and the person's
// checks, and answers what it asks ("busy", "followsInternalBuilds"). Staff
// who follow internal builds send their access token as a bearer header,
// renewed every 300 s. Without the plug-in the app runs as before and offers
// no update items. Main thread.
class MacUpdates : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool busy READ busy)
    Q_PROPERTY(bool followsInternalBuilds READ followsInternalBuilds NOTIFY changed)
    Q_PROPERTY(bool isAvailable READ isAvailable NOTIFY changed)
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY changed)
    Q_PROPERTY(bool internalBuilds READ internalBuilds WRITE setInternalBuilds NOTIFY changed)

public:
    using Sleep = std::function<QCoro::Task<>(std::chrono::milliseconds, duzudevi::CancellationToken)>;

    // What the host needs of the world; tests pass fakes.
    struct Environment {
        // The plug-in's absolute install path.
        QString pluginPath;
        std::function<std::optional<VoskAccount>()> currentAccount;
        // A token valid for at least the given seconds; throws when there is none.
        std::function<QCoro::Task<QString>(double)> accessToken;
        Sleep sleep;
        // Whether work is under way that a relaunch would cut off.
        std::function<bool()> isBusy;
    };

    static constexpr double tokenMinimumValidity = 900;
    static constexpr std::chrono::seconds tokenRenewalInterval{300};

    static Environment applicationEnvironment();
    static MacUpdates& shared();

    explicit MacUpdates(Environment environment, QObject* parent = nullptr);
    ~MacUpdates() override;

    bool isAvailable() const { return m_updater != nullptr; }
    // Whether the plug-in can begin a check now; false without one.
    bool canCheckForUpdates() const;
    bool internalBuilds() const { return m_internalBuilds; }
    // The person's switch "Show Internal Builds"; stored and acted on.
    void setInternalBuilds(bool internalBuilds);
    bool followsInternalBuilds() const;
    bool busy() const;
    // The plug-in's root object, once kept.
    QObject* updater() const { return m_updaterObject; }

    // Loads, keeps and starts the plug-in; once.
    void loadPlugin();
    // The same from another path than the build's: the screen tests' modules.
    void loadPluginForTesting(const QString& path);
    QCoro::Task<> checkForUpdates();
    QCoro::Task<> refreshRequestHeaders();
    void restartTokenRenewal();
    // The signed-in account changed.
    void accountChanged();

signals:
    void changed();

private:
    QCoro::Task<> startPlugin();
    // Headers, channels and renewal anew after the switch or the account changed.
    void refreshChannels();
    QCoro::Task<> announceChannels();
    QCoro::Task<> renewTokens(duzudevi::CancellationToken cancellation);

    Environment m_environment;
    bool m_internalBuilds = false;
    QPluginLoader* m_loader = nullptr;
    QPointer<QObject> m_updaterObject;
    UpdaterPlugin* m_updater = nullptr;
    std::optional<duzudevi::CancellationToken> m_tokenRenewal;
};

} // namespace vosk
