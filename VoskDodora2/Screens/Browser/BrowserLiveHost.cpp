#include "Screens/Browser/BrowserLiveHost.h"

#include "Core/Browser/WebPageSession.h"
#include "Core/Browser/WebViewPlacement.h"
#include "Screens/Browser/BrowserWebPage.h"
#include "Screens/Browser/QtWebPageEngine.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWebEngineView>
#include <QWindow>

#include <cmath>

namespace vosk {

BrowserLiveHost::BrowserLiveHost(QWidget* parent)
    : LivePageHost(parent)
{
}

BrowserLiveHost::~BrowserLiveHost()
{
    QObject::disconnect(m_frontWindow);
    leaveSession();
}

WebViewPlacement* BrowserLiveHost::placement() const
{
    return m_session ? WebViewPlacement::of(*m_session) : nullptr;
}

void BrowserLiveHost::setSession(WebPageSession* session, const QUuid& token)
{
    if (session == m_session && token == m_token) {
        if (WebViewPlacement* places = placement())
            places->attachHost(*this, token);
        return;
    }
    leaveSession();
    m_session = session;
    m_token = token;
    if (WebViewPlacement* places = placement())
        places->addHost(*this, token);
}

void BrowserLiveHost::leaveSession()
{
    if (WebViewPlacement* places = placement())
        places->removeHost(*this);
    releasePage();
    m_session.clear();
}

void BrowserLiveHost::showPage(WebPageEngine& page, QSize pageSize, const PageFit& fit)
{
    auto* engine = dynamic_cast<QtWebPageEngine*>(&page);
    if (!engine)
        return;
    if (!m_view) {
        m_view = new QWebEngineView(this);
        m_view->installEventFilter(this);
    }
    QWebEnginePage* enginePage = engine->page();
    if (QWebEngineView::forPage(enginePage) != m_view)
        m_view->setPage(enginePage);
    m_page = enginePage;
    // The view shows the page laid out at its size, scaled to the fit.
    const QSize shown(int(std::lround(pageSize.width() * fit.scale)), int(std::lround(pageSize.height() * fit.scale)));
    m_view->setGeometry(QRect(fit.geometry.topLeft().toPoint(), shown));
    enginePage->setZoomFactor(fit.scale);
    m_view->show();
    watchPresses();
}

void BrowserLiveHost::releasePage()
{
    if (m_page && m_page->zoomFactor() != 1.0)
        m_page->setZoomFactor(1.0);
    m_page.clear();
    // The page has moved to another view; this one must not be asked for
    // it again, or it would make a blank page of its own.
    if (m_view)
        m_view->hide();
}

std::optional<QImage> BrowserLiveHost::picture() const
{
    // A hidden view shows nothing to picture, and drawing it would first lay
    // out its whole window, which may be coming down around it (a chat's
    // column goes as its workspace hides).
    if (!m_page || !m_view || !m_view->isVisible() || m_view->width() < 1 || m_view->height() < 1)
        return std::nullopt;
    return m_view->grab().toImage();
}

void BrowserLiveHost::setPageTakesInput(bool takes)
{
    if (!m_view)
        return;
    m_view->setAttribute(Qt::WA_TransparentForMouseEvents, !takes);
    m_view->setFocusPolicy(takes ? Qt::StrongFocus : Qt::NoFocus);
    if (!takes && m_view->isAncestorOf(QApplication::focusWidget()))
        setFocus();
}

void BrowserLiveHost::focusPage()
{
    if (m_view && m_page)
        m_view->setFocus(Qt::MouseFocusReason);
}

void BrowserLiveHost::watchPresses()
{
    if (QWidget* drawn = m_view->focusProxy())
        drawn->installEventFilter(this);
}

bool BrowserLiveHost::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == m_view && type == QEvent::ChildAdded) {
        // The engine draws into a child it makes once the page is attached.
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            child->installEventFilter(this);
    } else if (type == QEvent::MouseButtonPress || type == QEvent::TouchBegin) {
        if (WebViewPlacement* places = placement())
            places->pagePressed();
    }
    return false;
}

void BrowserLiveHost::mousePressEvent(QMouseEvent* event)
{
    // A locked page lets presses through to its host.
    if (m_view && m_page && m_view->geometry().contains(event->position().toPoint())) {
        if (WebViewPlacement* places = placement())
            places->pagePressed();
    }
    QWidget::mousePressEvent(event);
}

void BrowserLiveHost::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (WebViewPlacement* places = placement())
        places->hostDidLayout(*this);
}

bool BrowserLiveHost::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    const QEvent::Type type = event->type();
    if (type == QEvent::Show || type == QEvent::Hide || type == QEvent::ParentChange) {
        followFrontWindow(isVisible());
        if (WebViewPlacement* places = placement())
            places->hostMovedToWindow(*this);
    }
    return handled;
}

void BrowserLiveHost::followFrontWindow(bool shown)
{
    QObject::disconnect(m_frontWindow);
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!shown || !application)
        return;
    m_frontWindow = connect(application, &QGuiApplication::focusWindowChanged, this, [this](QWindow* front) {
        if (!front || !isVisible() || window()->windowHandle() != front)
            return;
        if (WebViewPlacement* places = placement())
            places->raiseHost(m_token);
    });
}

} // namespace vosk
