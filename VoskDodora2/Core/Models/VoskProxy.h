#pragma once

#include "Core/Backend/VoskConfigs.h"
#include "Providers/HostedModelEndpoint.h"
#include "Foundation/BootClock.h"
#include "Foundation/FirstOutcome.h"

#include <QCoroTask>
#include <QFuture>
#include <QString>

#include <exception>
#include <memory>
#include <mutex>
#include <optional>

namespace vosk {

// Reaches the hosted models: keeps the backend's last configuration (the
// model gateway's address and key), lets one fetch serve every caller that
// needs one at the same time, reuses a configuration for 2100 seconds, and
// installs one endpoint per tier in the agent library's provider settings.
// Usable from any thread; the fetch itself runs on the main thread.
class VoskProxy : public std::enable_shared_from_this<VoskProxy> {
public:
    // What a hosted-model chat learns before a turn.
    struct Readiness {
        enum class State {
            // Nothing prepared and no earlier free endpoint to fall back on.
            unreachable,
            // Both endpoints installed, or an earlier free one still is.
            ready,
            // Nobody is signed in; both endpoints were removed.
            signedOut,
        };
        State state;
        // What made it unreachable.
        std::exception_ptr error;
    };

    // The gateway's address and key.
    struct Gateway {
        QString baseURL;
        QString key;
    };

    static inline constexpr std::chrono::seconds configurationLifetime{2100};

    static VoskProxy& shared();
    // The application uses shared(); tests make their own over a clock they move.
    static std::shared_ptr<VoskProxy> make(duzudevi::BootClock::Source clock = duzudevi::BootClock::now);

    // Installs both tiers' endpoints from a configuration younger than 2100
    // seconds, or from a fresh one when the session has a new token. Never
    // throws.
    QCoro::Task<Readiness> prepare(bool newToken);
    // A configuration's gateway, fetched when none is young enough.
    // Throws VoskAPIError::signedOut while nobody is signed in.
    QCoro::Task<Gateway> currentConfigs();
    // The "x-vosk-mode" value of the hosted model the chat uses; none for
    // OpenAI and for a model the catalogue does not list.
    static std::optional<QString> modeHeaderValue(const QString& chatID);

    // One tier's endpoint over a configuration, with the tier's current
    // model modes; its refresh fetches a new configuration.
    duzudevi::HostedModelEndpoint makeEndpoint(const VoskConfigs& configs, bool premium);
    // A new endpoint of the tier from a forced fetch (joining one that
    // runs). The installed endpoints stay as they are.
    QCoro::Task<duzudevi::HostedModelEndpoint> refreshedEndpoint(bool premium);

private:
    explicit VoskProxy(duzudevi::BootClock::Source clock);

    // With m_mutex held: the kept configuration while young (unless
    // forced), else the running fetch, else a new one.
    QFuture<VoskConfigs> loadConfigs(bool force);
    QCoro::Task<VoskConfigs> awaitConfigs(bool force);
    static QCoro::Task<> runFetch(std::shared_ptr<VoskProxy> proxy);
    bool isYoung(const VoskConfigs& configs) const;
    void forgetConfigs();
    static void removeEndpoints();
    void installEndpoints(const VoskConfigs& configs);
    struct Failure {
        std::exception_ptr error;
        QString logText;
    };
    Readiness afterFailure(const Failure& failure, bool newToken);

    duzudevi::BootClock::Source m_clock;
    std::mutex m_mutex;
    std::optional<VoskConfigs> m_configs;
    // The fetch queued or running, which every caller meanwhile joins. Held
    // here, not by the queued call, so that dropping that call settles
    // nothing; the proxy's end settles its waiters.
    std::shared_ptr<duzudevi::FirstOutcome<VoskConfigs>> m_fetch;
};

} // namespace vosk
