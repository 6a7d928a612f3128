#pragma once

#include "Screens/Integrations/IntegrationOfferAddition.h"
#include "Screens/Integrations/IntegrationOfferBarState.h"

#include <QFrame>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;

namespace vosk {

class IntegrationOfferAddition;
class IntegrationOfferStore;
class MCPOAuthWebSession;
class GlassCapsuleButton;
class ProminentButton;
class ProminentButtonSpinner;

// The bar above a chat's composer that answers the agent's offer to add an
// integration: what would be added (a device's text, or a small form
// prefilled from the offer), a notice line, "Not Now" and the add button.
// Its add runs in the addition, which answers the store; the bar only hears
// how it ended. Made anew for each offer.
class IntegrationOfferBar final : public QFrame {
    Q_OBJECT

public:
    using WebSessionMaker = std::function<std::shared_ptr<MCPOAuthWebSession>()>;

    struct Services {
        IntegrationOfferStore* store = nullptr;
        IntegrationOfferAddition* addition = nullptr;
        // A sign-in page session for an add that asks for OAuth.
        WebSessionMaker webSession;
        // The provider of the offer's chat, for a device offer's text.
        duzudevi::AIProvider provider = duzudevi::AIProvider::openAI;
    };

    IntegrationOfferBar(IntegrationOffer offer, Services services, QWidget* parent = nullptr);

    const IntegrationOfferBarState& state() const { return m_state; }

    // The add button's and Not Now's actions.
    void add();
    void decline();

private:
    void buildForm(QWidget* form);
    QLineEdit* addRow(QWidget* form, const QString& caption, const QString& title, const QString& placeholder);
    void heard(const QUuid& offerID, const IntegrationOfferAddition::End& end);
    void render();

    IntegrationOfferBarState m_state;
    Services m_services;
    QLabel* m_notice = nullptr;
    QLabel* m_localAddress = nullptr;
    QWidget* m_form = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_documentAddress = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_apiKey = nullptr;
    std::vector<QLineEdit*> m_headerFields;
    GlassCapsuleButton* m_notNow = nullptr;
    ProminentButton* m_addButton = nullptr;
    ProminentButtonSpinner* m_spinner = nullptr;
};

} // namespace vosk
