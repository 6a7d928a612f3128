#pragma once

#include <QWebEnginePage>

namespace vosk {

// The engine page of a tool view: the host page may load only in the main
// frame and the tool's page only in a frame below it; about:blank and
// about:srcdoc frames are allowed; every other navigation is cancelled and
// opens nothing (pages open links through the bridge).
class MCPAppWebPage final : public QWebEnginePage {
    Q_OBJECT

public:
    MCPAppWebPage(QWebEngineProfile* profile, QObject* parent);

    // Pure: whether a navigation to the address may go ahead.
    static bool allows(const QUrl& address, bool isMainFrame);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
};

} // namespace vosk
