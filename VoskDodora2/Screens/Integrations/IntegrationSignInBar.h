#pragma once

#include "ChatGPTAuth/BrowserOpener.h"
#include "Integrations/Integration.h"
#include "Screens/Integrations/IntegrationSignInBarState.h"

#include <QCoroTask>
#include <QFrame>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;

namespace vosk {

class IntegrationIcon;
class IntegrationsModel;
class SmallProgressIndicator;
class WebSignInSheet;

// The bar above a chat's composer for a switched-on server or web API that
// waits for the person: its sign-in has to be done again ("Sign In"), or its
// server refused its key ("Enter Key", which the presenter answers with the
// key sheet). It follows the integration's state as the model publishes it.
// A sign-in it starts runs to its end even when the bar goes meanwhile.
class IntegrationSignInBar final : public QFrame {
    Q_OBJECT

public:
    // The integration as it was when the workspace built the bar; the sign-in
    // page opens through openBrowser with the bar's own waiting window.
    IntegrationSignInBar(duzudevi::Integration integration, IntegrationsModel* model,
                         duzudevi::BrowserOpener openBrowser = duzudevi::systemBrowserOpener(),
                         QWidget* parent = nullptr);

    const duzudevi::Integration& integration() const { return m_integration; }
    IntegrationSignInBarState state() const;
    bool isSigningIn() const { return m_isSigningIn; }

    // Sign In: runs the sign-in again; does nothing while one runs.
    void signIn();

    QPushButton* actionButton() const { return m_button; }
    QLabel* textLabel() const { return m_text; }
    QLabel* errorLabel() const { return m_error; }
    IntegrationIcon* icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent* event) override;

signals:
    // Enter Key was pressed.
    void enterKeyRequested();
    // A sign-in the bar started has ended, well or not.
    void signInEnded();

private:
    static QCoro::Task<> runSignIn(QPointer<IntegrationSignInBar> bar, QPointer<IntegrationsModel> model,
                                   duzudevi::Integration integration, std::shared_ptr<WebSignInSheet> sheet);
    void endSignIn(std::optional<QString> failure);
    void refresh();
    void buttonClicked();

    duzudevi::Integration m_integration;
    QPointer<IntegrationsModel> m_model;
    // Shared with a running sign-in, which may outlive the bar.
    std::shared_ptr<WebSignInSheet> m_sheet;
    bool m_isSigningIn = false;
    std::optional<QString> m_errorMessage;

    IntegrationIcon* m_icon;
    QLabel* m_text;
    QPushButton* m_button;
    SmallProgressIndicator* m_spinner;
    QLabel* m_error;
};

} // namespace vosk
