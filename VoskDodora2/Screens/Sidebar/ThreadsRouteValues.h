#pragma once

#include "Screens/Sidebar/HomeRoutes.h"

#include <QVariant>

// The routes of the sidebar as the values of a navigation stack's path.
namespace vosk::ThreadsRouteValues {

QVariant value(const ThreadsRoute& route);
// None for a value that is not a threads route.
std::optional<ThreadsRoute> route(const QVariant& value);
QVariantList path(const ThreadsPath& path);
ThreadsPath threadsPath(const QVariantList& values);

QVariant value(const OpenedProject::Route& route);
std::optional<OpenedProject::Route> openedProjectRoute(const QVariant& value);

QVariant value(const IntegrationsRoute& route);
std::optional<IntegrationsRoute> integrationsRoute(const QVariant& value);

} // namespace vosk::ThreadsRouteValues
