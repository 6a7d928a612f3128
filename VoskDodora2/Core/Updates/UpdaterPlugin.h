#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QtPlugin>

namespace vosk {

// What the application asks of its update plug-in, the whole contract. The
// plug-in's root object implements it and announces a change of
// canCheckForUpdates with its signal canCheckForUpdatesChanged(); the host it
// is started with offers the boolean properties "busy" (while true, a
// relaunch after an installed update waits) and "followsInternalBuilds" (the
// internal channel and feed).
class UpdaterPlugin {
public:
    virtual ~UpdaterPlugin() = default;

    // Starts the updater; the host is held weakly from then on.
    virtual void startWithHost(QObject* host) = 0;
    // Extra headers of the feed and download requests; empty clears them.
    virtual void setRequestHeaders(const QMap<QString, QString>& headers) = 0;
    // A check the person asked for.
    virtual void checkForUpdates() = 0;
    // The allowed channels or the feed may have changed.
    virtual void channelsChanged() = 0;
    // False while a check, a download or an install runs.
    virtual bool canCheckForUpdates() const = 0;
};

} // namespace vosk

#define TarnwickUpdaterPlugin_iid "app.tarnwick.Tarnwick.UpdaterPlugin/2"
Q_DECLARE_INTERFACE(vosk::UpdaterPlugin, TarnwickUpdaterPlugin_iid)
