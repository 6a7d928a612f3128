/*
 * Serves prepared map answers over loopback HTTP, so that tests can run the real client against
 * them. The constructor ties each path to one stored answer; a test replaces that answer before it
 * makes a call and can read back the requests afterwards. configuration() gives the client the
 * server's URLs.
 */
#pragma once

#include "Core/DeviceData/Location/MapServiceConfiguration.h"

#include "LoopbackHttpServer.h"

#include <QByteArray>
#include <QString>

namespace vosktest {

// A map service on loopback that speaks the shapes our client uses
// (Nominatim's "/search" and "/reverse", Valhalla's "/route"), answering
// each path with the status and body a test sets and recording every request.
class FakeMapService {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
    };

    FakeMapService()
    {
        answerOn(QStringLiteral("GET"), QStringLiteral("/search"), &m_search);
        answerOn(QStringLiteral("GET"), QStringLiteral("/reverse"), &m_reverse);
        answerOn(QStringLiteral("POST"), QStringLiteral("/route"), &m_route);
    }

    vosk::MapServiceConfiguration configuration() const
    {
        vosk::MapServiceConfiguration configuration;
        configuration.name = QStringLiteral("OpenStreetMap");
        configuration.searchURL = m_server.url(QStringLiteral("/search"));
        configuration.reverseURL = m_server.url(QStringLiteral("/reverse"));
        configuration.routeURL = m_server.url(QStringLiteral("/route"));
        configuration.userAgent = QStringLiteral("Tarnwick/test");
        return configuration;
    }

    void answerSearch(QByteArray body, int status = 200) { m_search = {status, std::move(body)}; }
    void answerReverse(QByteArray body, int status = 200) { m_reverse = {status, std::move(body)}; }
    void answerRoute(QByteArray body, int status = 200) { m_route = {status, std::move(body)}; }

    QList<testsupport::HttpRequest> requests(const QString& path) const { return m_server.requests(path); }
    QList<testsupport::HttpRequest> requests() const { return m_server.requests(); }

private:
    void answerOn(const QString& method, const QString& path, const Answer* answer)
    {
        // The handler holds a pointer and reads the answer when a request comes in, so an answer
        // set later counts from the next request on. The pointer leads into this object, which
        // must therefore stay at its address.
        m_server.route(method.toLatin1(), path, [answer](const testsupport::HttpRequest&, auto responder) {
            responder->respondJson(answer->status, answer->body);
        });
    }

    testsupport::LoopbackHttpServer m_server;
    // Until a test sets something, a search succeeds with no places, a reverse lookup has status
    // 200 but an error body, and a route fails with 400.
    Answer m_search{200, "[]"};
    Answer m_reverse{200, R"({"error":"Unable to geocode"})"};
    Answer m_route{400, R"({"error_code":442,"error":"No path could be found for input","status_code":400})"};
};

} // namespace vosktest
