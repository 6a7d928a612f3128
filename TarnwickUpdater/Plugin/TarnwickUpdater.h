#pragma once

#include "Core/Updates/UpdaterPlugin.h"
#include "Foundation/SystemUpdaterClock.h"
#include "Updater/UpdaterDecisions.h"

#include <QMap>
#include <QObject>
#include <QString>

namespace tarnwick::updater {

class UpdateCycle;
class UpdateDialogs;

// The plug-in's root object, which the application's update host makes
// once and keeps: it starts the updater with the host, hands on the host's
// checks, channel changes and request headers, and answers the updater's
// decisions from the host's "busy" and "followsInternalBuilds".
class TarnwickUpdater : public QObject, public vosk::UpdaterPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TarnwickUpdaterPlugin_iid)
    Q_INTERFACES(vosk::UpdaterPlugin)
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)

public:
    TarnwickUpdater();
    ~TarnwickUpdater() override;

    void startWithHost(QObject* host) override;
    void setRequestHeaders(const QMap<QString, QString>& headers) override;
    void checkForUpdates() override;
    void channelsChanged() override;
    bool canCheckForUpdates() const override;

signals:
    void canCheckForUpdatesChanged();

private:
    explicit TarnwickUpdater(const UpdaterSettings& settings);

    SystemUpdaterClock m_clock;
    UpdaterDecisions m_decisions;
    UpdateDialogs* m_dialogs;
    UpdateCycle* m_cycle;
};

} // namespace tarnwick::updater
