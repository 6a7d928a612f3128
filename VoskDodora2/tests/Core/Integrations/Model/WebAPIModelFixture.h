#pragma once

#include "ConnectingModel.h"
#include "FakeWebAPIServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>
#include <optional>

namespace vosk::testing {

// The integrations model as the app makes it at launch, and a web API on
// loopback.
class WebAPIModelFixture : public ConnectingModel {
protected:
    // An OpenAPI 3 document with one GET operation at /items.
    static QByteArray smallDocument(const std::optional<QUrl>& server, const QString& title = QStringLiteral("Items"))
    {
        QJsonObject document{{"openapi", "3.0.3"},
                             {"info", QJsonObject{{"title", title}, {"version", "1"}}},
                             {"paths", QJsonObject{{"/items", QJsonObject{{"get", QJsonObject{
                                 {"operationId", "listItems"},
                                 {"responses", QJsonObject{{"200", QJsonObject{{"description", "the items"}}}}}}}}}}}};
        if (server)
            document.insert("servers", QJsonArray{QJsonObject{{"url", server->toString()}}});
        return QJsonDocument(document).toJson(QJsonDocument::Compact);
    }

    // Answers the path with the document when the request carries the
    // authorization (any request when none is asked for), else with the refusal.
    static void serveDocument(testsupport::LoopbackHttpServer& server, const QString& path, QByteArray document,
                              std::optional<QByteArray> authorization = std::nullopt, int refusal = 401)
    {
        server.route("GET", path,
                     [document, authorization, refusal](const testsupport::HttpRequest& request,
                                                        std::shared_ptr<testsupport::HttpResponder> responder) {
                         if (authorization && request.header("authorization") != *authorization)
                             responder->respondJson(refusal, R"({"message":"Requires authentication"})");
                         else
                             responder->respondJson(200, document);
                     });
    }

    std::unique_ptr<testsupport::FakeWebAPIServer> api = testsupport::FakeWebAPIServer::start();
};

} // namespace vosk::testing
