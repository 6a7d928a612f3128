/*
 * Keeps the sharing choice in three places in step: the shown flag, the stored setting and the
 * person's analytics properties. The switch and the sign-in path update the flag first, then the
 * setting, then report; reload only removes the stored value and queues the change of the flag to
 * the object's thread.
 */
#include "Core/Analytics/AITrainingSharing.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Settings/UserDefaults.h"

#include <QCoreApplication>

namespace vosk {

AITrainingSharing::AITrainingSharing()
{
    // The first call to shared() may come from another thread, through reload, so the object is
    // moved to the application's thread, where queued calls then run.
    if (QCoreApplication* application = QCoreApplication::instance())
        moveToThread(application->thread());
    m_isOptedIn = duzudevi::UserDefaults::shared()->boolean(optedInKey).value_or(true);
}

AITrainingSharing& AITrainingSharing::shared()
{
    static AITrainingSharing sharing;
    return sharing;
}

namespace {

// Compares an optional with false: only a stored "off" matches, while a missing value does not.
bool isTurnedOff()
{
    return duzudevi::UserDefaults::shared()->boolean(AITrainingSharing::optedInKey) == false;
}

void report(AnalyticsEvent event, QVariantMap properties, bool optedIn)
{
    properties.insert(QStringLiteral("opted_in"), optedIn);
    ProductAnalyticsManager::capture(event, properties);
    ProductAnalyticsManager::setPersonProperties({{QStringLiteral("ai_training_sharing"), optedIn}});
    // Flushed last, so that both the event and the person's new property are already queued.
    ProductAnalyticsManager::flush();
}

} // namespace

void AITrainingSharing::setOptedIn(bool optedIn)
{
    if (optedIn == m_isOptedIn)
        return;
    show(optedIn);
    duzudevi::UserDefaults::shared()->setValue(optedInKey, optedIn);
    report(AnalyticsEvent::aiTrainingSharingSwitched, {}, optedIn);
}

void AITrainingSharing::reload()
{
    if (isTurnedOff())
        return;
    duzudevi::UserDefaults::shared()->remove(optedInKey);
    AITrainingSharing* sharing = &shared();
    QMetaObject::invokeMethod(sharing, [sharing] { sharing->show(true); }, Qt::QueuedConnection);
}

void AITrainingSharing::autoOptIn(const QString& method)
{
    if (isTurnedOff())
        return;
    show(true);
    duzudevi::UserDefaults::shared()->setValue(optedInKey, true);
    report(AnalyticsEvent::aiTrainingSharingAutoOptedIn, {{QStringLiteral("method"), method}}, true);
}

void AITrainingSharing::show(bool optedIn)
{
    m_isOptedIn = optedIn;
    emit isOptedInChanged();
}

} // namespace vosk
