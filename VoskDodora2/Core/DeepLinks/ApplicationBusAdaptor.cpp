/*
 * Passes the desktop's calls on the application interface to the channel that is its parent,
 * ignoring the platform data.
 */
#include "Core/DeepLinks/ApplicationBusAdaptor.h"

#include "Core/DeepLinks/OpenURLChannel.h"

#include <QUrl>

namespace vosk {

ApplicationBusAdaptor::ApplicationBusAdaptor(OpenURLChannel* channel)
    : QDBusAbstractAdaptor(channel)
    , m_channel(channel)
{
}

void ApplicationBusAdaptor::Activate(const QVariantMap&)
{
    emit m_channel->activationRequested();
}

void ApplicationBusAdaptor::Open(const QStringList& uris, const QVariantMap&)
{
    // Sent before the links are handled and whatever becomes of them, so a refused link still
    // shows the application.
    emit m_channel->activationRequested();
    m_channel->openRequested(uris);
}

void ApplicationBusAdaptor::ActivateAction(const QString&, const QVariantList&, const QVariantMap&)
{
    // The application offers no desktop actions; asking for one shows it.
    emit m_channel->activationRequested();
}

} // namespace vosk
