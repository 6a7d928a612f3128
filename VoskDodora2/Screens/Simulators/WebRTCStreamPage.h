#pragma once

#include <QUrl>
#include <QWebEnginePage>

namespace vosk {

// The stream's page in the engine: it shows the bundled stream page and
// nothing else. Every other navigation (links, scripts, frames, new
// windows) is refused, and the page asks for no permission. GUI thread.
class WebRTCStreamPage final : public QWebEnginePage {
    Q_OBJECT

public:
    WebRTCStreamPage(QWebEngineProfile* profile, QUrl bundledPage, QObject* parent);

    // The address the page was made to show; messages count only from it.
    const QUrl& bundledPage() const { return m_bundledPage; }
    // Whether the page shows the bundled page now.
    bool showsBundledPage() const;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    // The page's console may quote what the stream sent; it is not logged.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                  const QString& sourceID) override;

private:
    QUrl m_bundledPage;
};

} // namespace vosk
