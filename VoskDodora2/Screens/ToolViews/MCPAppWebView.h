#pragma once

#include "MCP/MCPAppsPage.h"
#include "MCP/ToolViewRecord.h"
#include "Screens/ToolViews/MCPAppBridge.h"
#include "Screens/ToolViews/MCPAppView.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

class QWebEngineProfile;
class QWebEngineView;

namespace vosk {

class MCPAppMessageRelay;
class MCPAppSchemeHandler;

// One tool view's page in the chat: the host page of the app's own scheme in
// an engine view of its own (an off-the-record profile, no windows), which
// holds the tool's page in a sandboxed frame and relays its messages to the
// bridge. Navigation stays on those two pages; an http or https link the
// person clicks in the page opens in the browser, while a script's move
// opens nothing. Dismantling tears the page down first.
class MCPAppWebView final : public MCPAppView {
    Q_OBJECT

public:
    static const QUrl& hostPageURL();

    MCPAppWebView(duzudevi::MCPApps::Page page, duzudevi::ToolViewRecord record, QString chatID,
                  MCPAppBridge& bridge, QWidget* parent = nullptr);
    // Tells the page it goes, then takes the engine view down before its profile.
    ~MCPAppWebView() override;

    void update(duzudevi::ToolViewRecord record, QString chatID) override;

    QWebEngineView* engineView() const { return m_view; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateBridge();

    duzudevi::ToolViewRecord m_record;
    QString m_chatID;
    QPointer<MCPAppBridge> m_bridge;
    QWebEngineProfile* m_profile;
    MCPAppMessageRelay* m_relay;
    QWebEngineView* m_view;
};

} // namespace vosk
