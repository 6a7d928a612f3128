/*
 * Checks the plain state behind the bar that offers an integration in a chat, without any widget.
 * A test builds an offer, makes a state from it with forOffer, overwrites fields as a person's
 * typing would, and reads the answers derived from them. Those answers are whether the offer can
 * be added, which notice is shown, whether the address is still the offered one and what the
 * integration is called. Because they are worked out from the current fields, the order in which a
 * test sets those fields does not matter.
 */
#include "Screens/Integrations/IntegrationOfferBarState.h"

#include <gtest/gtest.h>

using duzudevi::AIProvider;
using duzudevi::DeviceIntegrationKind;
using vosk::IntegrationOffer;
using vosk::IntegrationOfferBarState;

namespace {

// The defaults give the simplest offer, with no header rows and no key required, and the other
// helpers start from it. The id is new on each call while the chat is fixed.
IntegrationOffer serverOffer(const QString& url, QStringList headerNames = {}, bool requiresKey = false)
{
    IntegrationOffer offer;
    offer.id = QUuid::createUuid();
    offer.chatID = QStringLiteral("chat-1");
    offer.kind = IntegrationOffer::MCPServer{};
    offer.url = url;
    offer.headerNames = std::move(headerNames);
    offer.requiresKey = requiresKey;
    return offer;
}

IntegrationOffer apiOffer(const QString& url, const QString& documentURL)
{
    IntegrationOffer offer = serverOffer(url);
    // Replaces the server kind, so an API offer differs from a server offer just by its kind and
    // its document address.
    offer.kind = IntegrationOffer::HTTPAPI{};
    offer.documentURL = documentURL;
    return offer;
}

IntegrationOffer deviceOffer(DeviceIntegrationKind kind)
{
    // A device offer has neither an address nor a key, so the address is left empty.
    IntegrationOffer offer = serverOffer({});
    offer.kind = kind;
    return offer;
}

const QString offered = QStringLiteral("https://tools.example.com/mcp");

} // namespace

TEST(IntegrationOfferBarState, TheFormStartsFromTheOffer)
{
    const IntegrationOfferBarState state = IntegrationOfferBarState::forOffer(
        serverOffer(offered, {QStringLiteral("X-Team"), QStringLiteral("X-Key")}));
    EXPECT_EQ(state.address, offered);
    ASSERT_EQ(state.headers.size(), 2u);
    EXPECT_EQ(state.headers[0].name, "X-Team");
    EXPECT_EQ(state.headers[1].name, "X-Key");
    // The rows need distinct ids although they come from bare names, since the id is what tells
    // them apart while they are edited.
    EXPECT_NE(state.headers[0].id, state.headers[1].id);
    EXPECT_TRUE(state.headers[0].value.isEmpty());
    EXPECT_EQ(state.addButtonTitle(), "Add Server");
}

TEST(IntegrationOfferBarState, NoticeAndAddFollowTheForm)
{
    // The two flags come from different sides: requiresKey belongs to the offer, while needsKey is
    // set on the state.
    struct Case {
        const char* what;
        IntegrationOffer offer;
        QString address;
        QString documentAddress;
        QString apiKey;
        bool needsKey;
        std::optional<QString> notice;
        bool canAdd;
    };
    const QString https = QStringLiteral("Enter an https address.");
    // A blank address or a missing required key disables adding without a notice, as the person
    // has simply not finished. A wrong scheme or a server found to need a key does bring a notice.
    // An API needs just one of its two addresses, but a filled one must be https: the ftp document
    // blocks adding although the base address is good.
    const std::vector<Case> cases{
        {"offered address", serverOffer(offered), offered, {}, {}, false, std::nullopt, true},
        {"spaces around", serverOffer(offered), QStringLiteral("  https://a.example.com/mcp \t"), {}, {}, false, std::nullopt, true},
        {"other scheme", serverOffer(offered), QStringLiteral("http://a.example.com/mcp"), {}, {}, false, https, false},
        {"blank server address", serverOffer({}), {}, {}, {}, false, std::nullopt, false},
        {"key required, none", serverOffer(offered, {}, true), offered, {}, QStringLiteral("  "), false, std::nullopt, false},
        {"key required, typed", serverOffer(offered, {}, true), offered, {}, QStringLiteral("k"), false, std::nullopt, true},
        {"server needs a key", serverOffer(offered), offered, {}, {}, true, QStringLiteral("This server needs an API key."), false},
        {"api needs a key", apiOffer(offered, {}), offered, {}, {}, true, QStringLiteral("This API needs an API key."), false},
        {"api with only a document", apiOffer({}, QStringLiteral("https://d.example.com/openapi.json")), {},
         QStringLiteral("https://d.example.com/openapi.json"), {}, false, std::nullopt, true},
        {"api both blank", apiOffer({}, {}), QStringLiteral(" "), {}, {}, false, std::nullopt, false},
        {"api bad document", apiOffer(offered, {}), offered, QStringLiteral("ftp://d.example.com"), {}, false, https, false},
    };
    for (const Case& item : cases) {
        IntegrationOfferBarState state = IntegrationOfferBarState::forOffer(item.offer);
        // Set for every case, so a blank in the table really clears the address the offer had
        // filled in.
        state.address = item.address;
        state.documentAddress = item.documentAddress;
        state.apiKey = item.apiKey;
        state.needsKey = item.needsKey;
        EXPECT_EQ(state.notice(), item.notice) << item.what;
        EXPECT_EQ(state.canAdd(), item.canAdd) << item.what;
    }
}

TEST(IntegrationOfferBarState, HeaderRowsNeedEveryValueAndAFailureComesFirst)
{
    IntegrationOfferBarState state =
        IntegrationOfferBarState::forOffer(serverOffer(offered, {QStringLiteral("X-Team"), QStringLiteral("X-Key")}, true));
    EXPECT_EQ(state.keyPrompt(), "Required");
    // With header rows present the single key does not count. Adding stays off until both rows
    // have a value, though the key is filled.
    state.apiKey = QStringLiteral("ignored with rows");
    state.headers[0].value = QStringLiteral("blue");
    EXPECT_FALSE(state.canAdd());
    // The value is no longer empty but still blank, and a blank value counts as missing.
    state.headers[1].value = QStringLiteral(" \t");
    EXPECT_FALSE(state.canAdd());
    state.headers[1].value = QStringLiteral("k1");
    EXPECT_TRUE(state.canAdd());

    // This address alone would bring the https notice, so the check below proves that the failure
    // message takes precedence.
    state.address = QStringLiteral("http://x");
    state.errorMessage = QStringLiteral("tools.example.com did not accept the key.");
    EXPECT_EQ(state.notice(), state.errorMessage);
}

TEST(IntegrationOfferBarState, OfferedAddressesAreComparedNormalized)
{
    struct Case {
        const char* what;
        IntegrationOffer offer;
        QString address;
        QString documentAddress;
        bool asOffered;
    };
    const QString document = QStringLiteral("https://d.example.com/openapi.json");
    const std::vector<Case> cases{
        {"unchanged", serverOffer(offered), offered, {}, true},
        {"trimmed and scheme case", serverOffer(offered), QStringLiteral(" HTTPS://tools.example.com/mcp "), {}, true},
        {"edited", serverOffer(offered), QStringLiteral("https://tools.example.com/v2"), {}, false},
        {"offered without one", serverOffer({}), offered, {}, false},
        {"api document unchanged, no base", apiOffer({}, document), QStringLiteral("  "), document, true},
        {"api base added", apiOffer({}, document), offered, document, false},
        {"api nothing offered", apiOffer({}, {}), {}, {}, false},
        {"device", deviceOffer(DeviceIntegrationKind::calendar), {}, {}, false},
    };
    for (const Case& item : cases) {
        IntegrationOfferBarState state = IntegrationOfferBarState::forOffer(item.offer);
        state.address = item.address;
        state.documentAddress = item.documentAddress;
        EXPECT_EQ(state.usesOfferedAddress(), item.asOffered) << item.what;
    }
}

TEST(IntegrationOfferBarState, TheDisplayNameIsTheHostBeingAdded)
{
    struct Case {
        IntegrationOffer offer;
        QString address;
        QString documentAddress;
        QString name;
    };
    const std::vector<Case> cases{
        {serverOffer(offered), QStringLiteral("https://Tools.Example.com/mcp"), {}, QStringLiteral("tools.example.com")},
        {serverOffer({}), {}, {}, QStringLiteral("The server")},
        {apiOffer({}, {}), {}, QStringLiteral("https://docs.example.org/o.json"), QStringLiteral("docs.example.org")},
        {apiOffer({}, {}), QStringLiteral("http://a"), {}, QStringLiteral("The API")},
    };
    for (const Case& item : cases) {
        IntegrationOfferBarState state = IntegrationOfferBarState::forOffer(item.offer);
        state.address = item.address;
        state.documentAddress = item.documentAddress;
        EXPECT_EQ(state.displayName(), item.name);
    }
}

TEST(IntegrationOfferBarState, DeviceOffersSayWhatTheAgentCanDoAndWhereTheDataGoes)
{
    // The text depends on both arguments: the device kind decides what the agent can do, and the
    // provider decides who receives what it reads.
    EXPECT_EQ(IntegrationOfferBarState::deviceText(DeviceIntegrationKind::photos, AIProvider::premiumModels),
              "The agent can find your photos and videos, look at them and copy them into projects, and save "
              "pictures to your library. What it reads goes to Premium Models.");
    EXPECT_EQ(IntegrationOfferBarState::deviceText(DeviceIntegrationKind::calendar, AIProvider::openAI),
              "The agent can find your events, and add, change or delete them. What it reads goes to OpenAI.");
    IntegrationOfferBarState state = IntegrationOfferBarState::forOffer(deviceOffer(DeviceIntegrationKind::maps));
    // No address or key is asked for, so a device offer can be added at once.
    EXPECT_TRUE(state.canAdd());
    EXPECT_EQ(state.addButtonTitle(), "Turn On");
    // The accessible name changes while adding, so that a screen reader hears the progress too.
    state.isAdding = true;
    EXPECT_EQ(state.addButtonAccessibleName(), "Adding");
}

TEST(IntegrationOfferBarState, AnAddressOnThisComputerOrAPrivateNetworkIsNamedAsSuch)
{
    // Begins with a space because the host is put directly in front of it.
    const QString named = QStringLiteral(" is on this computer or a private network, not the internet. Add it only if "
                                         "you know what runs there.");
    struct Case {
        IntegrationOffer offer;
        std::optional<QString> notice;
    };
    // The host is named without its port and in lower case, so LocalHost becomes localhost. For an
    // API either address is enough: the public base does not hide the document at 10.0.0.8. The
    // http address on a private network gives nothing here, as it cannot be added with that scheme
    // anyway.
    const std::vector<Case> cases{
        {serverOffer(offered), std::nullopt},
        {serverOffer(QStringLiteral("https://127.0.0.1:8443/mcp")), QStringLiteral("127.0.0.1") + named},
        {serverOffer(QStringLiteral("https://LocalHost/mcp")), QStringLiteral("localhost") + named},
        {serverOffer(QStringLiteral("https://nas.local/mcp")), QStringLiteral("nas.local") + named},
        {apiOffer(QStringLiteral("https://api.example.com"), QStringLiteral("https://10.0.0.8/openapi.json")),
         QStringLiteral("10.0.0.8") + named},
        {apiOffer({}, {}), std::nullopt},
        {serverOffer(QStringLiteral("http://192.168.1.1/mcp")), std::nullopt},
    };
    for (const Case& item : cases) {
        // These cases have no description, so the addresses themselves identify a failing one.
        SCOPED_TRACE((item.offer.url + u' ' + item.offer.documentURL).toStdString());
        EXPECT_EQ(IntegrationOfferBarState::forOffer(item.offer).localAddressNotice(), item.notice);
    }
    // The address the person typed over the offered one is the one named.
    IntegrationOfferBarState edited = IntegrationOfferBarState::forOffer(serverOffer(offered));
    // For an IPv6 address both the brackets and the port are removed: [::1]:9000 is named as ::1.
    edited.address = QStringLiteral("https://[::1]:9000/mcp");
    EXPECT_EQ(edited.localAddressNotice(), QStringLiteral("::1") + named);
}
