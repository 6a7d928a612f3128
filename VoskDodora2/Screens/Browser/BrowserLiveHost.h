#pragma once

#include "Core/Browser/WebPageHost.h"
#include "Core/Browser/WebPageSession.h"
#include "Screens/Browser/LivePageHost.h"

#include <QMetaObject>
#include <QPointer>
#include <QUuid>
#include <QWidget>

class QWebEnginePage;
class QWebEngineView;

namespace vosk {

class WebViewPlacement;

// One place where a browser panel may show its chat's page: an empty,
// clipping view registered with the page's session under the panel's
// token. The session decides which registered host shows its one page and
// hands the page over (the host's own web view takes it); the host tells
// the session when it is laid out, joins or leaves a window, or its window
// comes to the front. A panel showing another chat's page moves its host to
// that page's session. GUI thread.
class BrowserLiveHost final : public LivePageHost, public WebPageHost {
    Q_OBJECT

public:
    explicit BrowserLiveHost(QWidget* parent = nullptr);
    ~BrowserLiveHost() override;

    // Registers the host with the session under the panel's token; with
    // the session it has already, it asks to show the page again. A session
    // that places no pages is ignored.
    void setSession(WebPageSession* session, const QUuid& token) override;
    WebPageSession* session() const override { return m_session; }
    bool showsPage() const override { return m_page != nullptr; }

    QObject* hostObject() override { return this; }
    QSizeF hostSize() const override { return QSizeF(size()); }
    void showPage(WebPageEngine& page, QSize pageSize, const PageFit& fit) override;
    void releasePage() override;
    std::optional<QImage> picture() const override;
    void setPageTakesInput(bool takes) override;
    void focusPage() override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WebViewPlacement* placement() const;
    void leaveSession();
    void watchPresses();
    void followFrontWindow(bool shown);

    QPointer<WebPageSession> m_session;
    QUuid m_token;
    QWebEngineView* m_view = nullptr;
    QPointer<QWebEnginePage> m_page;
    QMetaObject::Connection m_frontWindow;
};

} // namespace vosk
