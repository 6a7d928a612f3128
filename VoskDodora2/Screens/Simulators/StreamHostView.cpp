/*
 * Keeps a widget registered as a possible place for the live view and paints what lies beneath
 * that view. Show, hide and parent changes register it again under the same token, and a focus
 * change to its window calls activateHost.
 */
#include "Screens/Simulators/StreamHostView.h"

#include "Screens/Simulators/WebRTCStreamClient.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QWindow>

namespace vosk {

StreamHostView::StreamHostView(QWidget* parent)
    : QWidget(parent)
{
    // Promises Qt that each paint covers the whole widget; the black fill in paintEvent keeps that
    // promise.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

StreamHostView::~StreamHostView()
{
    QObject::disconnect(m_frontWindow);
    // Done while this is still a whole widget, so the client can move the view out before Qt
    // deletes the children.
    setClient(nullptr);
}

void StreamHostView::setClient(WebRTCStreamClient* client)
{
    if (client == m_client)
        return;
    QObject::disconnect(m_picture);
    if (m_client)
        m_client->detachHost(this);
    m_client = client;
    if (!m_client)
        return;
    m_picture = connect(m_client, &WebRTCStreamClient::handOffPictureChanged, this, qOverload<>(&QWidget::update));
    m_client->attachHost(this, m_token);
}

bool StreamHostView::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    const QEvent::Type type = event->type();
    if (type == QEvent::Show || type == QEvent::Hide || type == QEvent::ParentChange) {
        followFrontWindow();
        // The choice of the live host depends on the windows the hosts are in.
        if (m_client)
            m_client->attachHost(this, m_token);
    }
    return handled;
}

void StreamHostView::followFrontWindow()
{
    // Dropping the earlier connection first means repeated show events never leave two of them.
    QObject::disconnect(m_frontWindow);
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!isVisible() || !application)
        return;
    m_frontWindow = connect(application, &QGuiApplication::focusWindowChanged, this, [this](QWindow* front) {
        if (front && isVisible() && window()->windowHandle() == front && m_client)
            m_client->activateHost(m_token);
    });
}

void StreamHostView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // Under the live view, or in its place while another host holds it.
    if (m_client && m_client->handOffPicture())
        painter.drawImage(rect(), *m_client->handOffPicture());
}

} // namespace vosk
