/*
 * Checks urlRequest, which turns a Prepared request and the credential headers into the
 * HttpRequest to send, adding an Accept header if there is none.
 */
#include "WebAPI/HTTPURLRequest.h"

#include <gtest/gtest.h>

using namespace duzudevi;
using HTTPIntegrations::Prepared;

TEST(HTTPURLRequest, AddsTheDefaultAcceptAndSetsTheCredentialsLast)
{
    // The prepared x-api-key differs from the credential in case alone. The credential is set last
    // and replaces it, so one key header goes out, with the value secret.
    const Prepared prepared{"POST", QUrl("https://api.example.com/api/x"),
                            {{"Content-Type", "application/json"}, {"x-api-key", "from the model"}}, QByteArray("{}")};
    const HttpRequest request = HTTPIntegrations::urlRequest(prepared, {{"X-Api-Key", "secret"}});
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.url, prepared.url);
    EXPECT_EQ(request.body, QByteArray("{}"));
    const HttpHeaders expected{{"Content-Type", "application/json"},
                               {"X-Api-Key", "secret"},
                               {"Accept", "application/json, text/plain;q=0.9, */*;q=0.8"}};
    EXPECT_EQ(request.headers, expected);
}

TEST(HTTPURLRequest, KeepsTheCallersAcceptInAnyCaseAndSendsNoBodyWhenThereIsNone)
{
    // An exact match on the name would miss the lower-case accept and add the default beside it.
    const Prepared prepared{"GET", QUrl("https://api.example.com/api/x"), {{"accept", "text/csv"}}, std::nullopt};
    const HttpRequest request = HTTPIntegrations::urlRequest(prepared, {});
    EXPECT_EQ(request.headers, (HttpHeaders{{"accept", "text/csv"}}));
    EXPECT_FALSE(request.body);
}
