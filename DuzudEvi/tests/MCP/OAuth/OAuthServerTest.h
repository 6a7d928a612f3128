/*
 * Starts a local OAuth server for each test, has its certificate trusted while the fixture lives,
 * and passes through the authorization page without a browser.
 */
#pragma once

#include "Foundation/HttpClient.h"

#include "FakeOAuthServer.h"
#include "RunTask.h"
#include "SelfSignedCertificate.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

// A FakeOAuthServer on loopback that the fixture's client trusts.
class OAuthServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        try {
            // A server that cannot start skips the test; GTEST_SKIP returns from SetUp, so trust
            // stays empty.
            server = testsupport::FakeOAuthServer::start();
        } catch (const std::runtime_error& error) {
            GTEST_SKIP() << error.what();
        }
        trust.emplace(server->certificate());
    }

    // The query of the fake's consent redirect for this authorization request.
    QUrlQuery authorize(const QUrlQuery& query)
    {
        duzudevi::HttpRequest request;
        QUrl address = server->url(testsupport::FakeOAuthServer::authorizationPath);
        address.setQuery(query);
        request.url = address;
        // The redirect itself is the answer wanted; following it would lose the location header.
        request.followsRedirects = false;
        const duzudevi::HttpResponse response = testsupport::runTask(client.send(request));
        EXPECT_EQ(response.status, 302);
        return QUrlQuery(QUrl(QString::fromUtf8(response.header("location").value_or(QByteArray()))));
    }

    // Members are destroyed in reverse order: client, then trust, then server.
    std::unique_ptr<testsupport::FakeOAuthServer> server;
    std::optional<testsupport::ScopedCertificateTrust> trust;
    duzudevi::HttpClient client;
};
