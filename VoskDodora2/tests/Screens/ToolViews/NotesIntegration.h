/*
 * Gives tests a whole MCP integration, from a loopback server up to IntegrationServices, inside
 * one temporary folder. The constructor registers the server's answers, describes the integration
 * with the server's address, adds it to the store with its catalog, and makes the services over
 * that store last. A test can still change pageHTML or register another handler for a method
 * afterwards.
 */
#pragma once

#include "Core/Integrations/AppIntegrationStore.h"
#include "Core/Integrations/Calls/IntegrationServices.h"
#include "Core/Approvals/IntegrationApprovals.h"
#include "Foundation/HttpClient.h"
#include "Integrations/IntegrationStore.h"

#include "FakeMcpServer.h"
#include "SelfSignedCertificate.h"

#include <QTemporaryDir>

#include <memory>

namespace vosk::testing {

// An added MCP integration "Notes" that asks before changes, on a loopback
// server with a page ("ui://notes/page.html"), a text resource and two tools
// (read_notes, read-only, and change_note), over a real store, with the chats'
// approvals in the same folder.
struct NotesIntegration {
    using Json = nlohmann::json;

    static inline const QString pageAddress = QStringLiteral("ui://notes/page.html");
    static inline const QString textAddress = QStringLiteral("ui://notes/text");

    NotesIntegration()
    {
        answer(QStringLiteral("server/discover"),
               {{"supportedVersions", {"2026-07-28"}},
                {"capabilities", {{"tools", Json::object()}, {"resources", Json::object()}}}});
        answer(QStringLiteral("tools/call"), {{"content", Json::array()}});
        // The handler captures this and reads pageHTML when a request comes in, so a test may
        // change the page after construction. The struct must therefore stay at one address while
        // the server runs.
        server->onMethod(QStringLiteral("resources/read"),
                         [this](const testsupport::FakeMcpServer::Call& call, std::shared_ptr<testsupport::HttpResponder> responder) {
                             const std::string uri = call.message["params"]["uri"];
                             // Any address but pageAddress gets the plain text, unknown ones
                             // included, so this server does not report a missing resource by
                             // itself.
                             const bool isPage = uri == pageAddress.toStdString();
                             Json item{{"uri", uri},
                                       {"mimeType", isPage ? "text/html;profile=mcp-app" : "text/plain"},
                                       {"text", isPage ? pageHTML : "plain"}};
                             // The braces around item make an array of one element, because item
                             // is an object and not a key with its value.
                             testsupport::FakeMcpServer::answerJson(
                                 *responder, testsupport::FakeMcpServer::result(*call.id, {{"contents", {item}}}));
                         });
        integration.id = QStringLiteral("id-notes");
        integration.slug = QStringLiteral("notes");
        integration.name = QStringLiteral("Notes");
        integration.kind = duzudevi::IntegrationKind::mcp({server->url(), duzudevi::MCPAuth::none()});
        integration.addedAt = duzudevi::Date::now();
        integration.asksBeforeChanges = true;
        duzudevi::IntegrationCatalog catalog;
        catalog.tools = {tool(QStringLiteral("read_notes"), true), tool(QStringLiteral("change_note"), false)};
        catalog.fetchedAt = duzudevi::Date::now();
        store.add(integration, catalog, std::nullopt);
        services = std::make_unique<IntegrationServices>(store, std::make_unique<duzudevi::HttpClient>(), DeviceToolRunner{});
    }

    // Registers one fixed result for a method. The result is captured by value because the handler
    // runs long after this call returns, and the reply repeats the id of the call it answers.
    void answer(const QString& method, Json result)
    {
        server->onMethod(method, [result](const testsupport::FakeMcpServer::Call& call,
                                          std::shared_ptr<testsupport::HttpResponder> responder) {
            testsupport::FakeMcpServer::answerJson(*responder, testsupport::FakeMcpServer::result(*call.id, result));
        });
    }

    static duzudevi::CatalogTool tool(const QString& name, bool readOnly)
    {
        duzudevi::CatalogTool made;
        made.name = name;
        made.title = name.toUpper();
        made.inputSchema = duzudevi::JSONValue::object({{QStringLiteral("type"), QStringLiteral("object")}});
        duzudevi::ToolAnnotations hints;
        // The hint is set for both tools, so change_note says false outright instead of leaving it
        // open.
        hints.readOnlyHint = readOnly;
        made.annotations = hints;
        return made;
    }

    // The page the server serves.
    std::string pageHTML = "<!doctype html><p>notes</p>";

    QString chatsRoot() const { return folder.filePath(QStringLiteral("ZRChats")); }

    // Members are built in this order and destroyed in reverse. The folder comes first because the
    // store and the approvals keep their files in it, and it is removed after they are gone. The
    // server must exist before its certificate can be trusted.
    QTemporaryDir folder;
    std::unique_ptr<testsupport::FakeMcpServer> server = testsupport::FakeMcpServer::start();
    testsupport::ScopedCertificateTrust trust{server->certificate()};
    duzudevi::IntegrationStore store{AppIntegrationStore::setupIn(folder.filePath(QStringLiteral("ZRIntegrations")))};
    IntegrationApprovals approvals{chatsRoot()};
    duzudevi::Integration integration;
    std::unique_ptr<IntegrationServices> services;
};

} // namespace vosk::testing
