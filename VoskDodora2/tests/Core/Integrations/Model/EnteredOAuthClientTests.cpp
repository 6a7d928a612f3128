/*
 * Checks what is read as an OAuth client from the authentication a person entered, with each way
 * of entering it run as a test of its own. The table pairs an authentication with the id, scopes
 * and secret expected from read(). Authentications of another kind, automatic or a key, must yield
 * none of the three.
 */
#include "Core/Integrations/Model/EnteredOAuthClient.h"

#include <gtest/gtest.h>

using vosk::CustomMCPAuthentication;
using vosk::EnteredOAuthClient;

namespace {

// In the last three fields nullopt means that read() reports nothing at all, which is not the same
// as an empty string.
struct EnteredClientCase {
    const char* description;
    CustomMCPAuthentication authentication;
    std::optional<QString> clientID;
    std::optional<QStringList> scopes;
    std::optional<QString> secret;
};

class EnteredClients : public ::testing::TestWithParam<EnteredClientCase> { };

} // namespace

TEST_P(EnteredClients, ReadsTheTrimmedIdTheScopesAsGivenAndTheSecretAsTyped)
{
    const EnteredClientCase& entered = GetParam();

    const EnteredOAuthClient client = EnteredOAuthClient::read(entered.authentication);

    EXPECT_EQ(client.clientID, entered.clientID);
    EXPECT_EQ(client.scopes, entered.scopes);
    EXPECT_EQ(client.secret, entered.secret);
}

// Empty input is treated differently from field to field: an empty scope list and an empty secret
// read as absent, while the id "  " is trimmed to "" and stays present, so it can be told from no
// client at all. GoogleTest uses the descriptions as test names, so they must be unique and free
// of spaces.
INSTANTIATE_TEST_SUITE_P(
    Authentications, EnteredClients,
    ::testing::Values(
        EnteredClientCase{"NoScopesAndNoSecret", CustomMCPAuthentication::oauthClient(" client\n", std::nullopt, {}),
                          QString("client"), std::nullopt, std::nullopt},
        EnteredClientCase{"TwoScopesInTheirOrder",
                          CustomMCPAuthentication::oauthClient("client", QString(" s3cret "), {"write", "read"}),
                          QString("client"), QStringList{"write", "read"}, QString(" s3cret ")},
        EnteredClientCase{"EmptySecret", CustomMCPAuthentication::oauthClient("client", QString(""), {}),
                          QString("client"), std::nullopt, std::nullopt},
        EnteredClientCase{"BlankIdStaysEntered", CustomMCPAuthentication::oauthClient("  ", std::nullopt, {}),
                          QString(""), std::nullopt, std::nullopt},
        EnteredClientCase{"Automatic", CustomMCPAuthentication::automatic(), std::nullopt, std::nullopt, std::nullopt},
        EnteredClientCase{"Key", CustomMCPAuthentication::apiKey("key"), std::nullopt, std::nullopt, std::nullopt}),
    [](const ::testing::TestParamInfo<EnteredClientCase>& info) { return info.param.description; });
