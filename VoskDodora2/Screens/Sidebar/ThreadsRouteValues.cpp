/*
 * Turns the sidebar's routes into QVariantMaps tagged with a "kind" string, and back again. A
 * reader checks the tag first and answers nullopt for a value of another family, so values of
 * different routes can be told apart on one stack. Writers and readers share the key and kind
 * constants, and a changed string therefore changes both sides together.
 */
#include "Screens/Sidebar/ThreadsRouteValues.h"

namespace vosk::ThreadsRouteValues {

namespace {

const QString kindKey = QStringLiteral("kind");
const QString idKey = QStringLiteral("id");
const QString opensFilesKey = QStringLiteral("opensFiles");
const QString threadsKind = QStringLiteral("threads.chat");
const QString openedKind = QStringLiteral("opened.chat");
const QString serverKind = QStringLiteral("integrations.server");
const QString gitHubKind = QStringLiteral("integrations.gitHub");

// A value that holds no map converts to an empty one, so its kind is an empty string and matches
// none of the kinds above.
QString kindOf(const QVariant& value)
{
    return value.toMap().value(kindKey).toString();
}

} // namespace

QVariant value(const ThreadsRoute& route)
{
    return QVariantMap{{kindKey, threadsKind}, {idKey, route.id}, {opensFilesKey, route.opensFiles}};
}

std::optional<ThreadsRoute> route(const QVariant& value)
{
    if (kindOf(value) != threadsKind)
        return std::nullopt;
    const QVariantMap map = value.toMap();
    return ThreadsRoute{map.value(idKey).toString(), map.value(opensFilesKey).toBool()};
}

QVariantList path(const ThreadsPath& path)
{
    QVariantList values;
    for (const ThreadsRoute& route : path)
        values.append(value(route));
    return values;
}

// Values of another kind are skipped, so the path can be shorter than the list: a threads chat, a
// server page and a second threads chat give a path of two.
ThreadsPath threadsPath(const QVariantList& values)
{
    ThreadsPath path;
    for (const QVariant& each : values)
        if (std::optional<ThreadsRoute> found = route(each))
            path.push_back(*found);
    return path;
}

QVariant value(const OpenedProject::Route& route)
{
    return QVariantMap{{kindKey, openedKind}, {idKey, route.chatID}};
}

std::optional<OpenedProject::Route> openedProjectRoute(const QVariant& value)
{
    if (kindOf(value) != openedKind)
        return std::nullopt;
    return OpenedProject::Route{value.toMap().value(idKey).toString()};
}

QVariant value(const IntegrationsRoute& route)
{
    if (const auto* server = std::get_if<IntegrationsServerRoute>(&route))
        return QVariantMap{{kindKey, serverKind}, {idKey, server->integrationID}};
    // Whatever is not a server route is written as the GitHub kind, which carries no id.
    return QVariantMap{{kindKey, gitHubKind}};
}

std::optional<IntegrationsRoute> integrationsRoute(const QVariant& value)
{
    const QString kind = kindOf(value);
    if (kind == serverKind)
        return IntegrationsServerRoute{value.toMap().value(idKey).toString()};
    if (kind == gitHubKind)
        return IntegrationsGitHubRoute{};
    return std::nullopt;
}

} // namespace vosk::ThreadsRouteValues
