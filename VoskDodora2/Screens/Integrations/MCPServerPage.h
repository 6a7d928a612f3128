#pragma once

#include "Screens/Integrations/MCPServerPageState.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace duzudevi {
class IntegrationStore;
}

namespace vosk {

class IntegrationsModel;
class MCPOAuthWebSession;
class MCPServerPageActions;

// The page of one connected integration (an MCP server, a web API or this
// computer's data): who it is, its switches, a problem with the action that
// mends it, its tools (each opening the tool's page), the tools left out and
// those that run without asking, and its removal. It keeps no integration
// state: it draws MCPServerPageState anew whenever the model publishes, and
// every change goes through the model. Sign-ins and removals run in
// MCPServerPageActions, which outlives the page. Shown in a NavigationStack;
// GUI thread only.
class MCPServerPage final : public QWidget {
    Q_OBJECT

public:
    // Makes the key sheet for an integration, shown window-modal over the page.
    using KeySheetFactory = std::function<QWidget*(QWidget* parent, const QString& integrationID)>;

    MCPServerPage(QString integrationID, IntegrationsModel& model, duzudevi::IntegrationStore& store,
                  std::shared_ptr<MCPOAuthWebSession> webSession, QWidget* parent = nullptr);
    ~MCPServerPage() override;

    const QString& integrationID() const { return m_integrationID; }
    void setKeySheetFactory(KeySheetFactory factory);

    // What the page shows now.
    MCPServerPageState state() const;

    // The actions of the page's controls.
    void signIn();
    void tryAgain();
    void enterNewKey();
    void removeAlwaysAllowed(const QString& toolName);
    // Asks first; the confirmed removal closes the page when it has ended.
    void confirmRemoval();
    // The confirmed removal itself.
    void remove();
    // Pushes the tool's page onto the page's navigation stack.
    void openTool(const QString& toolName);

    QCheckBox* enabledSwitch() const { return m_enabled; }
    QCheckBox* asksBeforeChangesSwitch() const { return m_asks; }
    // The widget of each shown part by its name, for tests: "header", "switches",
    // "health", "unsavedSignIn", "tools", "leftOut", "alwaysAllowed",
    // "removal", "removed".
    QWidget* part(const QString& name) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void redraw();
    void refreshOnShow();
    QWidget* makeHeader(const MCPServerPageState& shown, QWidget* parent);
    QWidget* makeHealth(const MCPServerPageState& shown, QWidget* parent);
    QWidget* makeUnsavedSignIn(const QString& line, QWidget* parent);
    QWidget* makeTools(const MCPServerPageState& shown, QWidget* parent);
    QWidget* makeLeftOut(const MCPServerPageState& shown, QWidget* parent);
    QWidget* makeAlwaysAllowed(const MCPServerPageState& shown, QWidget* parent);

    QString m_integrationID;
    QPointer<IntegrationsModel> m_model;
    duzudevi::IntegrationStore& m_store;
    std::shared_ptr<MCPOAuthWebSession> m_webSession;
    QPointer<MCPServerPageActions> m_actions;
    KeySheetFactory m_keySheetFactory;
    bool m_hasRefreshed = false;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_sections = nullptr;
    QCheckBox* m_enabled = nullptr;
    QCheckBox* m_asks = nullptr;
    std::map<QString, QPointer<QWidget>> m_parts;
};

} // namespace vosk
