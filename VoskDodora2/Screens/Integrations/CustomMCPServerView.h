#pragma once

#include "Core/Integrations/IntegrationAddAttempt.h"
#include "Foundation/CancellationToken.h"
#include "Screens/Integrations/CustomMCPServerForm.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;

namespace duzudevi {
struct Integration;
} // namespace duzudevi

namespace vosk {

class IntegrationAddressField;
class IntegrationHeaderFields;
class IntegrationNameAndKeyFields;
class IntegrationsModel;
class MCPOAuthWebSession;
class PageActionButton;
class WebSignInSheet;

// The form that connects a remote MCP server by its https address, with an
// optional name, key and extra headers, and an OAuth sign-in when the
// server asks for one. It keeps only what is typed, one connect's progress
// and the last failure; the model stores everything else. Its page carries
// the title "Add MCP Server" and the Connect button in its navigation item.
// A connect still running when the form goes is cancelled. GUI thread only.
class CustomMCPServerView final : public QWidget {
    Q_OBJECT

public:
    using OnConnected = std::function<void(const duzudevi::Integration&)>;

    // webSession: where sign-in pages show; none for the system browser
    // with this form's own waiting window.
    CustomMCPServerView(OnConnected onConnected, IntegrationsModel& model,
                        std::shared_ptr<MCPOAuthWebSession> webSession = nullptr, QWidget* parent = nullptr);
    ~CustomMCPServerView() override;

    const CustomMCPServerForm& form() const { return m_form; }
    bool isConnecting() const { return m_form.isConnecting; }

    // Connects what is typed; nothing while the address is not accepted or
    // a connect runs. The Connect button and Return in the address call it.
    void connectServer();

    IntegrationAddressField* addressField() const { return m_address; }
    IntegrationNameAndKeyFields* nameAndKeyFields() const { return m_nameAndKey; }
    IntegrationHeaderFields* headerFields() const { return m_headers; }
    PageActionButton* connectButton() const { return m_connect; }
    QLabel* addressFooter() const { return m_addressFooter; }
    QLabel* keyFooter() const { return m_keyFooter; }
    QLabel* errorLine() const { return m_error; }

signals:
    // A connect began or ended.
    void connectingChanged(bool isConnecting);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Steps through the connect and its sign-in; the analytics of the
    // attempt end even when the form is gone first.
    static QCoro::Task<> runConnect(QPointer<CustomMCPServerView> self, IntegrationsModel* model,
                                    std::shared_ptr<MCPOAuthWebSession> webSession, CustomMCPServerRequest request,
                                    IntegrationAddAttempt attempt, duzudevi::CancellationToken cancellation);
    void connected(const duzudevi::Integration& integration);
    void askForKey();
    void redraw();
    void setConnecting(bool isConnecting);
    void cancelConnect();

    OnConnected m_onConnected;
    IntegrationsModel& m_model;
    WebSignInSheet* m_signInSheet;
    std::shared_ptr<MCPOAuthWebSession> m_webSession;
    CustomMCPServerForm m_form;
    std::optional<duzudevi::CancellationToken> m_connectCancellation;
    bool m_hasAppeared = false;

    IntegrationAddressField* m_address;
    QLabel* m_addressFooter;
    IntegrationNameAndKeyFields* m_nameAndKey;
    QLabel* m_keyFooter;
    IntegrationHeaderFields* m_headers;
    QLabel* m_error;
    PageActionButton* m_connect;
};

} // namespace vosk
