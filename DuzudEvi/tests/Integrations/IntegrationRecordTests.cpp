/*
 * Checks how integration records are read from JSON, written back and compared. Most tests wrap a
 * kind object in an otherwise complete record, decode it, and look at the result or at the problem
 * named by the exception. Others build a record in code and compare its encoded bytes with a
 * literal, or send it through text and back. The last test covers the table of device kinds.
 * Records are plain local values, so no test depends on another.
 */
#include "Integrations/Integration.h"
#include "Integrations/IntegrationJson.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonReader.h"
#include "Json/JsonText.h"

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace duzudevi::integration_record_tests {
namespace {

// A union is written as an object with one member named after the case. A case without values
// still needs an object, hence "none":{}.
const char* const mcpKind = R"({"mcp":{"server":{"url":"https://mcp.example.com/mcp","auth":{"none":{}}}}})";

// A record around the given kind object, with every required member.
std::string recordWithKind(const std::string& kind, const std::string& extra = {})
{
    // Both arguments are pasted in as raw text. The extra members follow the value of "isOn", so
    // they must start with a comma of their own or be empty.
    return R"({"id":"6F1C2B3A-0000-4000-8000-000000000001","slug":"example","name":"Example","kind":)" + kind
        + R"(,"addedAt":"2026-03-01T10:20:30Z","asksBeforeChanges":true,"isOn":true)" + extra + "}";
}

Integration decode(const std::string& text)
{
    return decodeJson<Integration>(JsonText::parse(QByteArray::fromStdString(text)));
}

// The problem a failed decode names, or "decoded" when it did not fail.
QString decodeProblem(const std::string& text)
{
    // Only JsonDecodeError becomes a text to compare. Another exception type leaves this helper
    // and fails the test.
    try {
        decode(text);
        return QStringLiteral("decoded");
    } catch (const JsonDecodeError& error) {
        return error.problem();
    }
}

// The switches and optional members keep their defaults here. The written form below shows them:
// both switches true, and no catalogID or alwaysAllowed.
Integration sample()
{
    Integration integration;
    integration.id = QStringLiteral("6F1C2B3A-0000-4000-8000-000000000001");
    integration.slug = QStringLiteral("example");
    integration.name = QStringLiteral("Example");
    integration.kind = IntegrationKind::mcp({QUrl(QStringLiteral("https://mcp.example.com/mcp")),
                                             MCPAuth::headers({QStringLiteral("Authorization")})});
    // This is 2026-03-01T10:20:30Z, the same moment as in the JSON texts of this file.
    integration.addedAt = Date::fromUnixSeconds(1772360430);
    return integration;
}

Integration roundTrip(const Integration& integration)
{
    // Goes through encoded bytes and the parser, not just the Json value, so the text form has to
    // keep every compared member too.
    return decodeJson<Integration>(JsonText::parse(IntegrationJson::encode(integration.toJson())));
}

TEST(IntegrationRecord, UnionsNeedExactlyOneCaseMember)
{
    const QString invalidCount = QStringLiteral("Invalid number of keys found, expected one.");
    struct Case {
        std::string kind;
        QString problem;
    };
    // Only members named after a known case count. "mcp" beside "note" is one and decodes, "mcp"
    // beside "http" is two, and "note" alone is none. The rule holds for the nested auth union as
    // well, while an unknown member inside a case's own object, such as "x", is ignored.
    const Case cases[] = {
        {R"({"mcp":{"server":{"url":"https://a.example/mcp","auth":{"none":{}}}},"note":1})", QStringLiteral("decoded")},
        {R"({"mcp":{"server":{"url":"https://a.example/mcp","auth":{"none":{}}}},"http":{"api":{"baseURL":"https://a.example","auth":{"none":{}}}}})",
         invalidCount},
        {R"({"note":1})", invalidCount},
        {R"({})", invalidCount},
        {R"({"device":{"_0":"calendar"}})", QStringLiteral("decoded")},
        {R"({"mcp":{"server":{"url":"https://a.example/mcp","auth":{"none":{},"oauth":{"_0":{"scopes":[]}}}}}})",
         invalidCount},
        {R"({"mcp":{"server":{"url":"https://a.example/mcp","auth":{"none":{"x":1}}}}})", QStringLiteral("decoded")},
    };
    for (const Case& test : cases)
        EXPECT_EQ(decodeProblem(recordWithKind(test.kind)), test.problem) << test.kind;
}

TEST(IntegrationRecord, MalformedMembersFailTheRecord)
{
    // Each text breaks one thing: a null or unknown case value, missing scopes, a missing switch,
    // a date without "T" and "Z", or a string for a boolean. The last four are written out in full
    // because recordWithKind always supplies valid members.
    const std::string cases[] = {
        recordWithKind(R"({"mcp":{"server":{"url":"https://a.example/mcp","auth":{"none":null}}}})"),
        recordWithKind(R"({"device":{"_0":"watch"}})"),
        recordWithKind(R"({"mcp":{"server":{"url":"https://a.example/mcp","auth":{"oauth":{"_0":{"issuer":"https://i.example"}}}}}})"),
        recordWithKind(R"({"mcp":null})"),
        R"({"id":"x","slug":"x","name":"x","kind":{"device":{"_0":"maps"}},"addedAt":"2026-03-01T10:20:30Z","isOn":true})",
        R"({"id":"x","slug":"x","name":"x","kind":{"device":{"_0":"maps"}},"addedAt":"2026-03-01T10:20:30Z","asksBeforeChanges":true})",
        R"({"id":"x","slug":"x","name":"x","kind":{"device":{"_0":"maps"}},"addedAt":"2026-03-01 10:20:30","asksBeforeChanges":true,"isOn":true})",
        R"({"id":"x","slug":"x","name":"x","kind":{"device":{"_0":"maps"}},"addedAt":"2026-03-01T10:20:30Z","asksBeforeChanges":"yes","isOn":true})",
    };
    // Only the failure is required, not its wording, so the messages may change freely.
    for (const std::string& text : cases)
        EXPECT_NE(decodeProblem(text), QStringLiteral("decoded")) << text;
}

TEST(IntegrationRecord, SmallestOAuthConfigurationLeavesEverythingElseAbsent)
{
    const Integration integration
        = decode(recordWithKind(R"({"http":{"api":{"baseURL":"https://api.example","auth":{"oauth":{"_0":{"scopes":[]}}}}}})"));
    const MCPOAuthConfiguration* configuration = integration.kind.auth()->oauthConfiguration();
    // An assertion that ends the test, because the next line dereferences the pointer.
    ASSERT_NE(configuration, nullptr);
    EXPECT_EQ(*configuration, MCPOAuthConfiguration{});
    EXPECT_EQ(integration.kind.httpAPI()->documentURL, std::nullopt);
    // Absent optional members leave no key behind, while the required "scopes" is written even
    // when empty. The comparison is by bytes: sorted keys, two-space indents, plain slashes and no
    // newline at the end.
    EXPECT_EQ(IntegrationJson::encode(integration.kind.toJson()),
              QByteArray(R"({
  "http": {
    "api": {
      "auth": {
        "oauth": {
          "_0": {
            "scopes": []
          }
        }
      },
      "baseURL": "https://api.example"
    }
  }
})"));
}

TEST(IntegrationRecord, OptionalMembersKeepTheirPresence)
{
    const Integration withCatalog = decode(recordWithKind(mcpKind, R"(,"catalogID":"c-1","alwaysAllowed":{})"));
    EXPECT_EQ(withCatalog.catalogID, QStringLiteral("c-1"));
    // Must stop the test on failure, since reading the value of an empty optional is undefined.
    ASSERT_TRUE(withCatalog.alwaysAllowed.has_value());
    EXPECT_TRUE(withCatalog.alwaysAllowed->empty()) << "an empty map stays a map";
    const Json written = withCatalog.toJson();
    EXPECT_EQ(written["catalogID"], "c-1");
    EXPECT_EQ(written["alwaysAllowed"], Json::object());

    // A null reads the same as a missing member, and writing then drops the key instead of
    // repeating the null.
    const Integration withNulls = decode(recordWithKind(mcpKind, R"(,"catalogID":null,"alwaysAllowed":null)"));
    EXPECT_EQ(withNulls.catalogID, std::nullopt);
    EXPECT_EQ(withNulls.alwaysAllowed, std::nullopt);
    EXPECT_FALSE(withNulls.toJson().contains("catalogID"));
    EXPECT_FALSE(withNulls.toJson().contains("alwaysAllowed"));
    EXPECT_NE(withCatalog, withNulls);
    // The pair above differs in catalogID as well, so it can't show which member mattered. This
    // copy differs in the map alone.
    Integration onlyEmptyMap = withNulls;
    onlyEmptyMap.alwaysAllowed = std::map<QString, QString>{};
    EXPECT_NE(onlyEmptyMap, withNulls) << "absent differs from empty";
}

TEST(IntegrationRecord, WritesTheDocumentedForm)
{
    Integration integration = sample();
    integration.alwaysAllowed = std::map<QString, QString>{{QStringLiteral("example__read"), QStringLiteral("Read")}};
    // Members come out in alphabetical order whatever order they were set in. catalogID is unset
    // in the sample and so has no line.
    EXPECT_EQ(IntegrationJson::encode(integration.toJson()), QByteArray(R"({
  "addedAt": "2026-03-01T10:20:30Z",
  "alwaysAllowed": {
    "example__read": "Read"
  },
  "asksBeforeChanges": true,
  "id": "6F1C2B3A-0000-4000-8000-000000000001",
  "isOn": true,
  "kind": {
    "mcp": {
      "server": {
        "auth": {
          "headers": {
            "_0": [
              "Authorization"
            ]
          }
        },
        "url": "https://mcp.example.com/mcp"
      }
    }
  },
  "name": "Example",
  "slug": "example"
})"));
    EXPECT_EQ(roundTrip(integration), integration);
}

TEST(IntegrationRecord, EqualityCoversEveryMember)
{
    const Integration base = sample();
    Integration later = base;
    // One second is the smallest step the written date shows.
    later.addedAt = base.addedAt.addingSeconds(1);
    EXPECT_NE(later, base);

    Integration reordered = base;
    reordered.kind = IntegrationKind::mcp(
        {base.kind.mcpServer()->url, MCPAuth::headers({QStringLiteral("A"), QStringLiteral("B")})});
    Integration reversed = reordered;
    reversed.kind = IntegrationKind::mcp(
        {base.kind.mcpServer()->url, MCPAuth::headers({QStringLiteral("B"), QStringLiteral("A")})});
    EXPECT_NE(reordered, reversed) << "header lists compare in order";

    // The two differ only in an optional list that is unset in one and empty in the other.
    // Equality has to see through the union's case to that optional to tell them apart.
    MCPOAuthConfiguration withoutEntered;
    MCPOAuthConfiguration withEmptyEntered;
    withEmptyEntered.enteredScopes = QStringList{};
    EXPECT_NE(MCPAuth::oauth(withoutEntered), MCPAuth::oauth(withEmptyEntered));
    EXPECT_EQ(roundTrip(base), base);
}

TEST(IntegrationRecord, DeviceKindsHaveRawValuesAndNames)
{
    // The order matters: the loop below matches these pairs with all() by index.
    const std::pair<QString, QString> expected[] = {
        {QStringLiteral("calendar"), QStringLiteral("Calendar")},
        {QStringLiteral("reminders"), QStringLiteral("Reminders")},
        {QStringLiteral("contacts"), QStringLiteral("Contacts")},
        {QStringLiteral("photos"), QStringLiteral("Photos")},
        {QStringLiteral("maps"), QStringLiteral("Location and Maps")},
    };
    // Ends the test on a mismatch, or the loop could index past the end of all().
    ASSERT_EQ(DeviceIntegrationKinds::all().size(), std::size(expected));
    for (size_t index = 0; index < std::size(expected); ++index) {
        const DeviceIntegrationKind kind = DeviceIntegrationKinds::all()[index];
        EXPECT_EQ(DeviceIntegrationKinds::rawValue(kind), expected[index].first);
        EXPECT_EQ(DeviceIntegrationKinds::displayName(kind), expected[index].second);
        EXPECT_EQ(DeviceIntegrationKinds::fromRawValue(expected[index].first), kind);
    }
    // Lookup is by exact raw value: the display name "Calendar" differs from "calendar" by its
    // capital and finds nothing.
    EXPECT_EQ(DeviceIntegrationKinds::fromRawValue(QStringLiteral("Calendar")), std::nullopt);
    EXPECT_EQ(DeviceIntegrationKinds::fromRawValue(QStringLiteral("watch")), std::nullopt);
}

} // namespace
} // namespace duzudevi::integration_record_tests
