/*
 * Relays changes through one shared object whose signals observers connect to. Some posts emit
 * directly, so directly connected receivers run on the caller's thread before the post returns.
 * The others queue the emission to the thread the hub lives on, and receivers hear nothing until
 * that thread's event loop runs it. The constructor's move to the application's thread decides
 * where those queued signals come out.
 */
#include "Core/Application/AppNotifications.h"

#include <QCoreApplication>

namespace vosk {

AppNotifications::AppNotifications()
{
    // Made on first use, possibly on a worker thread: signals belong on the
    // main thread.
    if (QCoreApplication* application = QCoreApplication::instance())
        moveToThread(application->thread());
}

AppNotifications& AppNotifications::shared()
{
    // The application object must exist by the first call: the constructor runs once, and without
    // an application the hub stays on the thread that made it.
    static AppNotifications hub;
    return hub;
}

void AppNotifications::postVoskAuthDidChange()
{
    QMetaObject::invokeMethod(this, [this] { emit voskAuthDidChange(); }, Qt::QueuedConnection);
}

void AppNotifications::postRunConfigurationStoreDidChange(const QString& projectFolder)
{
    emit runConfigurationStoreDidChange(projectFolder);
}

void AppNotifications::postProjectIconStoreDidChange(const QString& repositoryFolder)
{
    emit projectIconStoreDidChange(repositoryFolder);
}

void AppNotifications::postMacApprovalsDidChange()
{
    emit macApprovalsDidChange();
}

void AppNotifications::postRoadmapStoreDidChange(const QString& projectFolder)
{
    // The lambda keeps its own copy of the folder, since the caller's string may be gone when the
    // queued call runs.
    QMetaObject::invokeMethod(
        this, [this, projectFolder] { emit roadmapStoreDidChange(projectFolder); }, Qt::QueuedConnection);
}

void AppNotifications::postRoadmapSwitchDidChange(const QString& projectFolder)
{
    QMetaObject::invokeMethod(
        this, [this, projectFolder] { emit roadmapSwitchDidChange(projectFolder); }, Qt::QueuedConnection);
}

void AppNotifications::postOpenAIKeyDidChange()
{
    emit openAIKeyDidChange();
}

void AppNotifications::postApiKeyStoreDidChange(const QString& projectFolder)
{
    QMetaObject::invokeMethod(
        this, [this, projectFolder] { emit apiKeyStoreDidChange(projectFolder); }, Qt::QueuedConnection);
}

void AppNotifications::postProjectUseSwitchDidChange(const QString& projectFolder)
{
    QMetaObject::invokeMethod(
        this, [this, projectFolder] { emit projectUseSwitchDidChange(projectFolder); }, Qt::QueuedConnection);
}

void AppNotifications::postProjectIntegrationSwitchesDidChange(const QString& projectFolder)
{
    QMetaObject::invokeMethod(
        this, [this, projectFolder] { emit projectIntegrationSwitchesDidChange(projectFolder); }, Qt::QueuedConnection);
}

} // namespace vosk
