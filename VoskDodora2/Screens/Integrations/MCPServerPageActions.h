#pragma once

#include "Integrations/Integration.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace vosk {

class IntegrationsModel;
class MCPOAuthWebSession;

// The sign-ins, removals and retries started from an integration's page:
// they run to their end even when the page goes away, and the page only
// hears how they went. Made by the page as a child of the model; the page
// lets go of it when it closes, and it deletes itself once nothing runs.
// GUI thread only.
class MCPServerPageActions final : public QObject {
    Q_OBJECT

public:
    explicit MCPServerPageActions(IntegrationsModel& model);

    bool isSigningIn() const { return m_isSigningIn; }
    const std::optional<QString>& signInError() const { return m_signInError; }

    // Nothing while a sign-in runs; else clears the error and signs in again.
    void signIn(duzudevi::Integration integration, std::shared_ptr<MCPOAuthWebSession> webSession);
    // Reads the catalog again (the model runs one read per integration).
    void refresh(duzudevi::Integration integration);
    // Emits removed once the model removed it, or removalRefused with the
    // reason it kept it (the keyring is locked, say).
    void remove(duzudevi::Integration integration);
    // The page closed: deletes itself now or when its last task ends.
    void release();

signals:
    void signInChanged();
    void removed();
    void removalRefused(const QString& reason);

private:
    QCoro::Task<> runSignIn(duzudevi::Integration integration, std::shared_ptr<MCPOAuthWebSession> webSession);
    QCoro::Task<> runRemoval(duzudevi::Integration integration);
    QCoro::Task<> runRefresh(duzudevi::Integration integration);
    void taskEnded();

    QPointer<IntegrationsModel> m_model;
    bool m_isSigningIn = false;
    std::optional<QString> m_signInError;
    int m_running = 0;
    bool m_isReleased = false;
};

} // namespace vosk
