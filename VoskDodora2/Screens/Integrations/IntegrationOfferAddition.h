#pragma once

#include "Core/Integrations/IntegrationAddAttempt.h"
#include "Core/Integrations/Model/CustomMCPServerRequest.h"
#include "Core/Integrations/Model/HTTPAPIRequest.h"
#include "Core/Integrations/Offers/IntegrationOffer.h"
#include "Integrations/Integration.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>
#include <variant>

namespace vosk {

class IntegrationOfferStore;
class IntegrationsModel;
class MCPOAuthWebSession;

// Runs the offer bar's adds and turn-ons, which outlive the bar: each one
// ends by answering the offer store (finish, or a fresh wait for the person)
// and tells the bar, if it is still there, what to show. One per workspace
// window; main thread.
class IntegrationOfferAddition : public QObject {
    Q_OBJECT

public:
    // What the bar asked to add, worked out from its form when the add began.
    struct Request {
        IntegrationOffer offer;
        std::variant<CustomMCPServerRequest, HTTPAPIRequest, duzudevi::DeviceIntegrationKind> target;
        // The person typed a key or header values.
        bool sendsCredentials = false;
        bool usesOfferedAddress = false;
        // The host, or "The server" / "The API", for failure sentences.
        QString displayName;
    };

    // How an add ended for the bar; the offer store has been answered.
    struct End {
        enum class Kind {
            // The offer was answered (added, failed for good, not allowed): the bar goes.
            finished,
            // The server or web API needs a key the person did not give.
            needsKey,
            // The sign-in did not complete, or the add was cancelled: as before.
            unchanged,
            // A failure the person can fix in the bar.
            failedInBar,
        };
        Kind kind = Kind::unchanged;
        QString message;
    };

    IntegrationOfferAddition(IntegrationsModel& model, IntegrationOfferStore& store, QObject* parent = nullptr);

    // Starts the add unless one runs for the offer; the offer cannot time
    // out meanwhile. Sends "integration_add_started".
    void start(Request request, std::shared_ptr<MCPOAuthWebSession> webSession);
    bool isAdding(const QUuid& offerID) const { return m_running.contains(offerID); }

signals:
    void ended(const QUuid& offerID, const vosk::IntegrationOfferAddition::End& end);

private:
    // What a run touches, each held weakly: the store and model outlive the
    // addition, whose report to the bar is dropped once it is gone.
    struct Run {
        QPointer<IntegrationOfferAddition> addition;
        QPointer<IntegrationsModel> model;
        QPointer<IntegrationOfferStore> store;
        Request request;
        IntegrationAddAttempt attempt;
    };

    // The connect step's answer: the integration, or how the bar goes on without one.
    struct Step {
        std::optional<duzudevi::Integration> integration;
        End::Kind otherwise = End::Kind::unchanged;
    };

    static QCoro::Task<> runRemote(Run run, std::shared_ptr<MCPOAuthWebSession> webSession);
    static QCoro::Task<> runDevice(Run run, duzudevi::DeviceIntegrationKind kind);
    static QCoro::Task<Step> connectStep(Run run, std::shared_ptr<MCPOAuthWebSession> webSession);
    static End failure(const Run& run, const std::exception& error);
    // Answers the bar, when the addition is still there.
    static void report(const Run& run, End end);

    IntegrationsModel& m_model;
    IntegrationOfferStore& m_store;
    QSet<QUuid> m_running;
};

} // namespace vosk
