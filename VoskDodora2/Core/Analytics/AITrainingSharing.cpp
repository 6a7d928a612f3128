#include "Core/Analytics/AITrainingSharing.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Settings/UserDefaults.h"

#include <QCoreApplication>

namespace vosk {

AITrainingSharing::AITrainingSharing()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        moveToThread(application->thread());
    m_isOptedIn = duzudevi::UserDefaults::shared()->boolean(optedInKey).value_or(true);
}

AITrainingSharing& AITrainingSharing::shared()
{
    static AITrainingSharing sharing;
    return sharing;
}

void AITrainingSharing::reload()
{
    duzudevi::UserDefaults::shared()->remove(optedInKey);
    AITrainingSharing* sharing = &shared();
    QMetaObject::invokeMethod(sharing, [sharing] { sharing->setOptedIn(true); }, Qt::QueuedConnection);
}

void AITrainingSharing::autoOptIn(const QString& method)
{
    setOptedIn(true);
    duzudevi::UserDefaults::shared()->setValue(optedInKey, true);
    ProductAnalyticsManager::capture(AnalyticsEvent::aiTrainingSharingAutoOptedIn,
                                     {{QStringLiteral("opted_in"), true}, {QStringLiteral("method"), method}});
    ProductAnalyticsManager::setPersonProperties({{QStringLiteral("ai_training_sharing"), true}});
    ProductAnalyticsManager::flush();
}

void AITrainingSharing::setOptedIn(bool optedIn)
{
    m_isOptedIn = optedIn;
    emit isOptedInChanged();
}

} // namespace vosk
