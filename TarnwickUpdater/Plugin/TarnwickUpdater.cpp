/*
 * Wires the clock, decisions, dialogs and update cycle together and forwards the host's calls to
 * the cycle. The cycle does the work and its canCheckChanged signal becomes this object's own.
 */
#include "Plugin/TarnwickUpdater.h"

#include "Dialogs/UpdateDialogs.h"
#include "Plugin/BuildSettings.h"
#include "Install/Relaunch.h"
#include "Updater/UpdateCycle.h"
#include "Transfer/UpdateRequests.h"

namespace tarnwick::updater {

TarnwickUpdater::TarnwickUpdater()
    : TarnwickUpdater(buildSettings())
{
}

// Members are initialised in the order the header declares them, and each uses those before it:
// the decisions take the clock, the cycle takes the clock, the decisions and the dialogs. Keep
// that order when adding members.
TarnwickUpdater::TarnwickUpdater(const UpdaterSettings& settings)
    : m_decisions(settings, m_clock)
    , m_dialogs(new UpdateDialogs(this))
    , m_cycle(new UpdateCycle(settings, m_clock, m_decisions, *m_dialogs, &Relaunch::relaunchThisApplication,
                              SkippedVersion(SkippedVersion::defaultFilePath()), this))
{
    connect(m_cycle, &UpdateCycle::canCheckChanged, this, &TarnwickUpdater::canCheckForUpdatesChanged);
}

TarnwickUpdater::~TarnwickUpdater()
{
    // Before the clock and the decisions they use go; the dialogs' last answers find the cycle gone.
    delete m_cycle;
    delete m_dialogs;
}

void TarnwickUpdater::startWithHost(QObject* host)
{
    // The host is set before the cycle starts, so decisions asked for during the start can already
    // reach it.
    m_decisions.setHost(host);
    m_cycle->start();
}

void TarnwickUpdater::setRequestHeaders(const QMap<QString, QString>& headers)
{
    m_cycle->requests().setHeaders(headers);
}

void TarnwickUpdater::checkForUpdates()
{
    m_cycle->check(true);
}

void TarnwickUpdater::channelsChanged()
{
    m_cycle->resetCycle();
}

bool TarnwickUpdater::canCheckForUpdates() const
{
    return m_cycle->canCheck();
}

} // namespace tarnwick::updater
