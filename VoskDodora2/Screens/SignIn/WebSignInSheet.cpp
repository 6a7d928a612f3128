#include "Screens/SignIn/WebSignInSheet.h"

#include "Screens/SignIn/SignInWaitingWindow.h"

#include "Configuration/Vidiv.h"

#include <QApplication>
#include <QWidget>

namespace vosk {

WebSignInSheet::WebSignInSheet(duzudevi::BrowserOpener openBrowser, QObject* parent)
    : QObject(parent)
    , m_openBrowser(std::move(openBrowser))
{
}

WebSignInSheet::~WebSignInSheet()
{
    cancel();
}

bool WebSignInSheet::start(const QUrl& page, EndHandler onEnd)
{
    cancel();
    if (!m_openBrowser(page)) {
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
                                       QStringLiteral("A sign-in page could not be opened"),
                                       {{QStringLiteral("action"), QStringLiteral("webSignInSheet")}});
        return false;
    }

    QWidget* anchor = presentationAnchor();
    auto* window = new SignInWaitingWindow(page, anchor);
    if (anchor)
        window->setWindowModality(Qt::WindowModal);
    const quint64 session = ++m_sessionCount;
    m_runningSession = session;
    m_session = window;
    m_onEnd = std::move(onEnd);
    // Giving up, or the window going away with the window it was shown
    // over, is the session ending by itself. The end is handled from the
    // event loop, so a session cancelled meanwhile reaches no handler.
    const auto ended = [this, session] {
        QMetaObject::invokeMethod(this, [this, session] { endedByItself(session); }, Qt::QueuedConnection);
    };
    connect(window, &SignInWaitingWindow::gaveUp, this, ended);
    connect(window, &QObject::destroyed, this, ended);
    window->show();
    return true;
}

void WebSignInSheet::cancel()
{
    m_runningSession = 0;
    m_onEnd = nullptr;
    const QPointer<SignInWaitingWindow> window = std::exchange(m_session, nullptr);
    if (!window)
        return;
    window->disconnect(this);
    window->hide();
    window->deleteLater();
}

QWidget* WebSignInSheet::presentationAnchor()
{
    // A waiting window on its way out is no place for the next one.
    const auto canAnchor = [](QWidget* window) {
        return window && window->isVisible() && !qobject_cast<SignInWaitingWindow*>(window);
    };
    if (QWidget* active = QApplication::activeWindow(); canAnchor(active))
        return active;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isWindow() && canAnchor(window))
            return window;
    }
    return nullptr;
}

void WebSignInSheet::endedByItself(quint64 session)
{
    if (session != m_runningSession)
        return;
    m_runningSession = 0;
    const EndHandler onEnd = std::exchange(m_onEnd, nullptr);
    const QPointer<SignInWaitingWindow> window = std::exchange(m_session, nullptr);
    if (window)
        window->deleteLater();
    if (onEnd)
        onEnd();
}

} // namespace vosk
