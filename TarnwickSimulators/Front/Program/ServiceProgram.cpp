/*
 * Runs the service's event loop around one ServiceConnection and quits when that connection
 * reports its end.
 */
#include "Front/Program/ServiceProgram.h"

#include "Front/ServiceConnection.h"

#include <QCoreApplication>

namespace tarnwicksimulators {

namespace {

constexpr int inheritedConnection = 3;

} // namespace

int runServiceProgram(int argc, char** argv, SimulatorService::AttachFailureText failureText)
{
    QCoreApplication application(argc, argv);
    // Declared after the application, so it is built once Qt is up and destroyed before it.
    ServiceConnection connection(inheritedConnection, std::move(failureText));
    QObject::connect(&connection, &ServiceConnection::invalidated, &application, [] { QCoreApplication::exit(0); });
    return application.exec();
}

} // namespace tarnwicksimulators
