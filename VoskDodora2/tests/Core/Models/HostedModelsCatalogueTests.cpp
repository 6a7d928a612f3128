/*
 * Tests how the backend's model list is decoded and how the models are then sorted into groups by
 * limit. Decoding is lenient by part: a bad listing is skipped alone, a bad limits list is dropped
 * whole, a bad agents map gives way to the built-in roles, and only an answer without a models
 * array throws. Most decoding tests start from one complete element, change a member and see what
 * survives. The group tests build listings directly and compare what members and staff get.
 */
#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"
#include "Core/Models/HostedModelsCatalogue.h"
#include "Core/Models/ModelGroups.h"
#include "Support/HostedModelsTesting.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

using duzudevi::AIProviderRequestFormat;
using duzudevi::Json;
using testing::listing;
using Tier = HostedModelListing::Tier;

// A listing element in the backend's snake case, every member set.
Json fullElement()
{
    // Serves as the valid baseline: tests alter one member of a copy, so a rejected element can be
    // traced to that change.
    return Json::parse(R"({"id":"m-1","tier":"free","name":"Model One","mode":"m9","api_format":"responses",
        "context_window":4096,"accepts_images":true,"icon":"zai","icon_url":"https://marks.test/a.png",
        "is_default":true,"limit":"pro"})");
}

// The extra text is spliced in unchecked after the models array and has to bring its own leading
// comma: ,"limits":null gives {"models":[...],"limits":null}.
QByteArray answerOf(const Json& models, const char* more = "")
{
    return QByteArray(R"({"models":)") + QByteArray::fromStdString(models.dump()) + more + "}";
}

TEST(HostedModelsCatalogueTests, ReadsEveryMemberOfAListingUnderItsSnakeCaseName)
{
    // Json::array keeps the single element wrapped in an array, as the decoder expects.
    const HostedModelsCatalogue catalogue = HostedModelsCatalogue::decode(answerOf(Json::array({fullElement()})));
    ASSERT_EQ(catalogue.listings.size(), 1u);
    const HostedModelListing& read = catalogue.listings.front();
    EXPECT_EQ(read.id, "m-1");
    EXPECT_EQ(read.tier, Tier::free);
    EXPECT_EQ(read.name, "Model One");
    EXPECT_EQ(read.mode, "m9");
    EXPECT_EQ(read.requestFormat, AIProviderRequestFormat::openAIResponses);
    EXPECT_EQ(read.contextWindow, 4096);
    EXPECT_TRUE(read.acceptsImages);
    EXPECT_EQ(read.icon, QStringLiteral("zai"));
    EXPECT_EQ(read.iconURL, QUrl(QStringLiteral("https://marks.test/a.png")));
    EXPECT_TRUE(read.isDefault);
    EXPECT_EQ(read.limit, QStringLiteral("pro"));
}

TEST(HostedModelsCatalogueTests, EachElementIsKeptOrSkippedByItself)
{
    struct Case {
        const char* what;
        const char* member;
        Json value; // null removes the member
        bool kept;
    };
    // Two rules show in the table. An optional member may be absent, but of the wrong type it
    // costs the whole listing, as with context_window. The limit is the exception: the number 5
    // there leaves the listing in place.
    const Case cases[] = {
        {"camel-case name", "apiFormat", "chat_completions", true},
        {"upper-case first word", "API_format", "anthropic_messages", true},
        {"iconURL matches nothing", "iconURL", "not an address at all", true},
        {"unknown tier", "tier", "beta", false},
        {"tier in capitals", "tier", "Free", false},
        {"unknown format", "api_format", "completions", false},
        {"format in capitals", "api_format", "Responses", false},
        {"empty mode", "mode", "", false},
        {"empty id", "id", "", false},
        {"empty name", "name", "", false},
        {"blank mode passes", "mode", " ", true},
        {"no id", "id", nullptr, false},
        {"no tier", "tier", nullptr, false},
        {"no format", "api_format", nullptr, false},
        {"id of another type", "id", 5, false},
        {"accepts_images as text", "accepts_images", "yes", false},
        {"context window as text", "context_window", "4096", false},
        {"context window with a fraction", "context_window", 1.5, false},
        {"no context window", "context_window", nullptr, true},
        {"is_default of another type", "is_default", 1, false},
        {"icon of another type", "icon", 3, false},
        {"icon_url that is no address", "icon_url", "http://[::1", false},
        {"icon_url of another type", "icon_url", 7, false},
        {"limit of another type", "limit", 5, true},
        {"empty limit", "limit", "", true},
    };
    for (const Case& check : cases) {
        Json odd = fullElement();
        // Erasing a name the element lacks does nothing, so the cases for apiFormat, API_format
        // and iconURL still carry the original api_format and icon_url beside the added member.
        odd.erase(check.member);
        if (!check.value.is_null())
            odd[check.member] = check.value;
        Json second = fullElement();
        second["id"] = "m-2";
        // The element {"x":1} in front lacks the required members and is skipped in every round,
        // so 2 listings mean the changed one was kept and 1 that only m-2 was left. The second id
        // tells the two apart.
        const HostedModelsCatalogue catalogue =
            HostedModelsCatalogue::decode(answerOf(Json::array({Json::parse(R"({"x":1})"), odd, second})));
        // Ends the test on a wrong count, so back() and front() below have an element to return.
        ASSERT_EQ(catalogue.listings.size(), check.kept ? 2u : 1u) << check.what;
        EXPECT_EQ(catalogue.listings.back().id, "m-2") << check.what;
        if (check.kept) {
            EXPECT_EQ(catalogue.listings.front().id, check.member == std::string("id") ? QString() : "m-1")
                << check.what;
        }
    }
}

TEST(HostedModelsCatalogueTests, OptionalMembersHaveTheirDefaults)
{
    // Called directly, decodeListing() throws for a bad element, where decode() would skip it. The
    // element uses the camel-case names apiFormat and iconUrl, which are read like the snake-case
    // ones.
    const HostedModelListing read = HostedModelsCatalogue::decodeListing(
        Json::parse(R"({"id":"a","tier":"test","name":"A","mode":"m","apiFormat":"chat_completions",
                        "iconUrl":"http://marks.test/a.png","limit":""})"));
    EXPECT_EQ(read.tier, Tier::test);
    EXPECT_EQ(read.requestFormat, AIProviderRequestFormat::openAIChatCompletions);
    EXPECT_FALSE(read.contextWindow);
    EXPECT_FALSE(read.acceptsImages);
    EXPECT_FALSE(read.icon);
    // A plain http address is dropped while the listing stays, unlike text that is no address,
    // which rejects it.
    EXPECT_FALSE(read.iconURL) << "only https addresses are kept";
    EXPECT_FALSE(read.isDefault);
    // The empty text sent as the limit counts as no limit.
    EXPECT_FALSE(read.limit);
    // An icon that is present but empty stays an empty string and is not turned into an absent
    // one, in contrast to the limit.
    EXPECT_EQ(HostedModelsCatalogue::decodeListing(Json::parse(R"({"id":"a","tier":"free","name":"A","mode":"m",
                  "apiFormat":"chat_completions","icon":""})")).icon,
              QString(""));
}

TEST(HostedModelsCatalogueTests, AnUnknownFormatAndAnEmptyModeSayWhy)
{
    Json element = fullElement();
    element["apiFormat"] = "completions";
    // The valid api_format has to go, so that the unknown value under the other name is the only
    // format left to read.
    element.erase("api_format");
    try {
        HostedModelsCatalogue::decodeListing(element);
        // Reached only when nothing was thrown. FAIL returns from the test and throws nothing, so
        // the handler below does not swallow it.
        FAIL();
    } catch (const duzudevi::JsonDecodeError& error) {
        EXPECT_EQ(error.problem(), "Unknown API format completions");
    }
    // The format is made valid again first, so that the empty mode is the only problem left to
    // report.
    element["apiFormat"] = "responses";
    element["mode"] = "";
    try {
        HostedModelsCatalogue::decodeListing(element);
        FAIL();
    } catch (const duzudevi::JsonDecodeError& error) {
        EXPECT_EQ(error.problem(), "A model needs an id, a name and a mode");
    }
}

TEST(HostedModelsCatalogueTests, TheAnswerFailsOnlyWithoutAModelsArray)
{
    // Covers an array at the top, a missing member, the wrong type, null and text that is not
    // JSON. Which exception is thrown is left open.
    for (const QByteArray& body : {QByteArray("[]"), QByteArray("{}"), QByteArray(R"({"models":{}})"),
                                  QByteArray(R"({"models":null})"), QByteArray("not json")}) {
        EXPECT_ANY_THROW(HostedModelsCatalogue::decode(body)) << body.constData();
    }
    // An empty array is a valid answer, not a failure, and gives a catalogue without listings.
    const HostedModelsCatalogue empty = HostedModelsCatalogue::decode(R"({"models":[]})");
    EXPECT_TRUE(empty.listings.empty());
    EXPECT_FALSE(empty.hasFreeListing());
}

TEST(HostedModelsCatalogueTests, LimitsAreAllOrNothingAndAgentsKeepTheirUnderscores)
{
    const Json models = Json::array({fullElement()});
    const HostedModelsCatalogue withAll = HostedModelsCatalogue::decode(
        answerOf(models, R"(,"limits":[{"key":"pro","name":"Pro tier"},{"key":"x","name":"X"}],
                            "agents":{"web_inspector":"m-1","code_review":"m-2"})"));
    // The limits keep the order of the answer, which the groups rely on later.
    EXPECT_EQ(withAll.limits, (std::vector<ModelLimit>{{"pro", "Pro tier"}, {"x", "X"}}));
    // Agent names are data and not member names, so "web_inspector" is not converted to camel
    // case.
    EXPECT_EQ(withAll.agentModels, (QMap<QString, QString>{{"web_inspector", "m-1"}, {"code_review", "m-2"}}));

    // In the first text the entry "pro" is valid, but "x" has no name, and that empties the whole
    // list. Listings, by contrast, are judged one by one.
    const char* brokenLimits[] = {R"(,"limits":[{"key":"pro","name":"Pro"},{"key":"x"}])", R"(,"limits":null)",
                                  R"(,"limits":[{"key":"pro","name":3}])", R"(,"limits":"pro")"};
    for (const char* more : brokenLimits)
        EXPECT_TRUE(HostedModelsCatalogue::decode(answerOf(models, more)).limits.empty()) << more;

    const QMap<QString, QString> builtInRoles{{"web_inspector", "gpt-6-luna"}};
    // The first entry adds nothing, so it stands for an answer without agents. A single value of
    // the wrong type also brings back the complete built-in map.
    const char* brokenAgents[] = {"", R"(,"agents":null)", R"(,"agents":{"web_inspector":5})", R"(,"agents":[])"};
    for (const char* more : brokenAgents)
        EXPECT_EQ(HostedModelsCatalogue::decode(answerOf(models, more)).agentModels, builtInRoles) << more;
}

TEST(HostedModelsCatalogueTests, TheBuiltInCatalogue)
{
    const HostedModelsCatalogue builtIn = HostedModelsCatalogue::builtIn();
    // Guards the indexed reads below, which go up to 4.
    ASSERT_EQ(builtIn.listings.size(), 5u);
    QStringList ids;
    for (const HostedModelListing& listing : builtIn.listings) {
        ids << listing.id;
        EXPECT_FALSE(listing.iconURL);
        EXPECT_FALSE(listing.limit);
    }
    EXPECT_EQ(ids, (QStringList{"zai-org/GLM-5.3-Flash", "deepseek-ai/DeepSeek-V4.1-Flash", "gpt-6-luna", "gpt-6.1-sol",
                                "gpt-6-astra"}));
    EXPECT_EQ(builtIn.listings[1].mode, "m10");
    EXPECT_FALSE(builtIn.listings[1].acceptsImages);
    EXPECT_EQ(builtIn.listings[2].requestFormat, AIProviderRequestFormat::openAIResponses);
    EXPECT_EQ(builtIn.listings[3].contextWindow, 1'050'000);
    EXPECT_TRUE(builtIn.listings[4].isDefault);
    EXPECT_TRUE(builtIn.limits.empty());
    // The role names the id of the third built-in listing, so renaming that model means changing
    // both.
    EXPECT_EQ(builtIn.agentModels, (QMap<QString, QString>{{"web_inspector", "gpt-6-luna"}}));
}

TEST(ModelGroupsTests, TheGroupWithoutLimitComesFirstAndTiersWithoutModelsAreDropped)
{
    const std::vector<HostedModelListing> listings{
        listing("a", "m", Tier::free, QStringLiteral("pro")),   listing("b", "m", Tier::premium, QStringLiteral("max")),
        listing("c", "m", Tier::test, QStringLiteral("lab")),   listing("d", "m", Tier::free, QStringLiteral("pro plan")),
        listing("e", "m", Tier::free, QStringLiteral("pro")),   listing("f", "m", Tier::test),
    };
    const std::vector<ModelLimit> limits{{"max", "Max"}, {"pro", "Pro tier"}};

    // The last argument decides whether test models are included. Without them "lab" has only c
    // and disappears, and "max" has only the premium b, so three groups remain: no limit, "pro"
    // with a and e, and "pro plan" with d.
    const std::vector<ModelGroup> forMember = ModelGroups::make(listings, limits, false);
    ASSERT_EQ(forMember.size(), 3u);
    EXPECT_FALSE(forMember[0].limit);
    EXPECT_TRUE(forMember[0].models.empty()) << "kept even when every free model has a limit";
    EXPECT_TRUE(forMember[0].testModels.empty());
    EXPECT_EQ(forMember[1].limit, (ModelLimit{"pro", "Pro tier"}));
    ASSERT_EQ(forMember[1].models.size(), 2u);
    EXPECT_EQ(forMember[1].models[1].id, "e");
    // No entry in limits describes this key, so its display name is made from the key itself by
    // capitalizing the words.
    EXPECT_EQ(forMember[2].limit, (ModelLimit{"pro plan", "Pro Plan"}));

    const std::vector<ModelGroup> forStaff = ModelGroups::make(listings, limits, true);
    // With test models, f fills the group without a limit and c brings "lab" back. It stands
    // before "pro plan" because c precedes d in the listings, while "pro" stays ahead of both
    // through its entry in limits.
    ASSERT_EQ(forStaff.size(), 4u);
    EXPECT_EQ(forStaff[0].testModels.front().id, "f");
    EXPECT_EQ(forStaff[2].limit, (ModelLimit{"lab", "Lab"})) << "tiers only listings name follow in listing order";
    ASSERT_EQ(forStaff[2].testModels.size(), 1u);
    EXPECT_EQ(forStaff[2].testModels.front().id, "c");
    EXPECT_EQ(forStaff[3].limit, (ModelLimit{"pro plan", "Pro Plan"}));

    EXPECT_EQ(ModelGroups::limitOf(forStaff, "c"), (ModelLimit{"lab", "Lab"}));
    // An empty result has two meanings: c is in no group here, while f further down is in the
    // group that has no limit.
    EXPECT_EQ(ModelGroups::limitOf(forMember, "c"), std::nullopt);
    EXPECT_EQ(ModelGroups::limitOf(forStaff, "b"), std::nullopt) << "premium models belong to no group";
    EXPECT_EQ(ModelGroups::limitOf(forStaff, "f"), std::nullopt);
    // The rest of a word is lowered, so "PRO" becomes "Pro". A line break also starts a new word,
    // and the white space, including the double space, is kept as it was.
    EXPECT_EQ(ModelGroups::capitalized("PRO\nplan  x"), "Pro\nPlan  X");
}

} // namespace
} // namespace vosk
