/*
 * Checks when the key is sent along with the download of an API document: the document and the
 * base must share host and port, and both be https.
 */
#include "IntegrationConnections/WebAPIDocumentDownload.h"
#include "Integrations/HTTPAPI.h"

#include <gtest/gtest.h>

using duzudevi::HTTPAPI;
using duzudevi::MCPAuth;
namespace download = duzudevi::WebAPIDocumentDownload;

TEST(WebAPIDocumentDownload, TheKeyGoesOnlyToTheBasesHttpsOrigin)
{
    // Host case is ignored and an absent port means 443, so the first two pairs match. The last
    // pair has equal origins but is plain http.
    const struct {
        const char* document;
        const char* base;
        bool sameOrigin;
    } cases[] = {
        {"https://api.example.com:443/openapi.json", "https://api.example.com/v1", true},
        {"https://API.Example.com/openapi.json", "https://api.example.com:443/v1", true},
        {"https://docs.example.com/openapi.json", "https://api.example.com/v1", false},
        {"https://api.example.com:8443/openapi.json", "https://api.example.com/v1", false},
        {"http://api.example.com/openapi.json", "http://api.example.com/v1", false},
    };
    for (const auto& item : cases) {
        const HTTPAPI api{QUrl(item.base), MCPAuth::headers({"Authorization"}), QUrl(item.document)};
        EXPECT_EQ(download::sameOrigin(QUrl(item.document), QUrl(item.base)), item.sameOrigin) << item.document;
        EXPECT_EQ(download::carriesKeys(api), item.sameOrigin) << item.document;
    }
    // The origin matches here, but without authentication there is no key to carry.
    const HTTPAPI open{QUrl("https://api.example.com/v1"), MCPAuth::none(), QUrl("https://api.example.com/doc.json")};
    EXPECT_FALSE(download::carriesKeys(open));
}
