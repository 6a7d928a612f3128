/*
 * Keeps one process-wide maker and calls it to build a stream's view, giving null while none is
 * set.
 */
#include "Screens/WorkspaceRuntime/RemoteStreamHosts.h"

#include <QCoreApplication>
#include <QThread>

namespace vosk::RemoteStreamHosts {

namespace {

Maker& installedMaker()
{
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    static Maker maker;
    return maker;
}

} // namespace

void setMaker(Maker maker)
{
    installedMaker() = std::move(maker);
}

QWidget* make(SimulatorStreamClient& client, QWidget* parent)
{
    // An empty std::function would throw when called, hence the test.
    const Maker& maker = installedMaker();
    return maker ? maker(client, parent) : nullptr;
}

} // namespace vosk::RemoteStreamHosts
