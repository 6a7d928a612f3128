/*
 * Feeds an MCPAppBridge the JSON-RPC text a page would send and checks the scripts, opened links
 * and composer text that come out. A test sets the bridge's state, passes a message to receive()
 * and reads the reply back from the scripts the sink recorded, where the JSON sits inside a
 * window.__deliver(...) call. The replies expected here are there as soon as receive() returns, so
 * nothing waits on an event loop. The recorded scripts, links and draft are shared fixture state
 * that builds up, so a test has to drain or reset them before it looks at the next case.
 */
#include "Screens/ToolViews/MCPAppBridge.h"

#include "Core/ChatSession/ComposerDraft.h"

#include <QUrl>

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::testing::mcp_app_bridge_tests {
namespace {

using duzudevi::Json;
using duzudevi::JSONValue;
using duzudevi::ToolViewRecord;

Json parsed(const QString& text)
{
    // Throws on malformed text, so a script that is not valid JSON fails the test instead of
    // passing for an empty message.
    return Json::parse(text.toStdString());
}

// The bridge with a recording page, link opener and composer.
class MCPAppBridgeTest : public ::testing::Test {
protected:
    MCPAppBridgeTest()
    {
        // The sink stands in for the page: a script is recorded here and never run.
        bridge.setScriptSink([this](const QString& script) { scripts.append(script); });
        bridge.setChatID(QStringLiteral("chat-1"));
        bridge.setWidth(412);
    }

    MCPAppBridge::Services services()
    {
        // The composer lookup knows one chat: "chat-1" gives the fixture's draft and any other ID
        // gives nullptr, which is how a test plays a closed chat. The members after the host's
        // version, locale and time zone keep their defaults, so no integration services are
        // supplied.
        MCPAppBridge::Services made{SystemLinkOpener([this](const QUrl& link) { opened.append(link); }),
                                    [this](const QString& chatID) { return chatID == QLatin1String("chat-1") ? &draft : nullptr; },
                                    {QStringLiteral("2.3"), QStringLiteral("de-CH"), QStringLiteral("Europe/Zurich")}};
        return made;
    }

    // The messages delivered to the page so far, as JSON; the scripts taken.
    std::vector<Json> delivered()
    {
        std::vector<Json> messages;
        const QString opening = QStringLiteral("window.__deliver(");
        for (const QString& script : std::as_const(scripts)) {
            // Other scripts, such as window.__setHeight(300.0), are passed over here, but the
            // clear below drops them too. A test that cares about them has to read scripts
            // directly.
            if (!script.startsWith(opening) || !script.endsWith(QLatin1Char(')')))
                continue;
            const QString literal = script.mid(opening.size(), script.size() - opening.size() - 1);
            // The script's argument is a string literal that itself holds JSON, so it is parsed
            // twice. For window.__deliver("{\"id\":7}") the first parse gives the text {"id":7}
            // and the second gives the object.
            messages.push_back(Json::parse(parsed(literal).get<std::string>()));
        }
        // Taking the scripts makes a later call see nothing but what came after this one.
        scripts.clear();
        return messages;
    }

    // The one message delivered since the last look.
    Json only()
    {
        const std::vector<Json> messages = delivered();
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns one. With no message the caller gets a null Json, and with several
        // the first, after the failure is recorded.
        EXPECT_EQ(messages.size(), 1u);
        return messages.empty() ? Json() : messages.front();
    }

    // Sends one request and takes its reply straight away. Scripts left from an earlier step would
    // be counted with the reply, so they must be drained first.
    Json request(const QString& method, const Json& params, const Json& id = 7)
    {
        bridge.receive(QString::fromStdString(Json{{"jsonrpc", "2.0"}, {"id", id}, {"method", method.toStdString()}, {"params", params}}.dump()));
        return only();
    }

    static Json error(int code, const std::string& message, const Json& id = 7)
    {
        return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
    }

    static Json answer(const Json& result, const Json& id = 7) { return {{"jsonrpc", "2.0"}, {"id", id}, {"result", result}}; }

    // A record of a call to show_notes in the given state. Passing no result models a call that
    // has ended, or is still running, without one.
    static ToolViewRecord record(ToolViewRecord::Status status, std::optional<JSONValue> result)
    {
        ToolViewRecord made;
        made.viewID = QStringLiteral("view-1");
        made.integrationID = QStringLiteral("id-notes");
        made.toolName = QStringLiteral("show_notes");
        made.tool = JSONValue::object({{QStringLiteral("name"), QStringLiteral("show_notes")}});
        made.arguments = JSONValue::object({{QStringLiteral("q"), QStringLiteral("a/b")}});
        made.result = std::move(result);
        made.status = status;
        return made;
    }

    // Without an id this is a notification and gets no reply of its own. The same method sent with
    // an id counts as a request and is refused as unsupported.
    void notifyInitialized()
    {
        bridge.receive(QStringLiteral(R"({"jsonrpc":"2.0","method":"ui/notifications/initialized"})"));
    }

    QStringList scripts;
    QList<QUrl> opened;
    ComposerDraft draft;
    MCPAppBridge bridge{services()};
};

} // namespace

TEST_F(MCPAppBridgeTest, RequestsAreAnsweredWithTheirOwnIds)
{
    struct Case {
        const char* method;
        Json params;
        Json id;
        Json expected;
    };
    // The id comes back with its own type, so "seven" stays a string and 7 a number. A page asking
    // for fullscreen is told it stays inline rather than given an error. The last two cases name
    // no record's integration, since none was set, and the two methods report that with different
    // codes.
    const std::vector<Case> cases{
        {"ping", Json::object(), 7, answer(Json::object())},
        {"ping", Json::object(), "seven", answer(Json::object(), "seven")},
        {"ui/request-display-mode", {{"mode", "fullscreen"}}, 7, answer({{"mode", "inline"}})},
        {"ui/notifications/initialized", Json::object(), 7,
         error(-32601, "Tarnwick does not support ui/notifications/initialized.")},
        {"sampling/createMessage", Json::object(), 7, error(-32601, "Tarnwick does not support sampling/createMessage.")},
        {"tools/call", {{"name", "show_notes"}}, 7, error(-32000, "The integration is no longer added.")},
        {"resources/read", {{"uri", "ui://notes"}}, 7, error(-32602, "Invalid params")},
    };
    for (const Case& test : cases)
        EXPECT_EQ(request(QString::fromLatin1(test.method), test.params, test.id), test.expected) << test.method;
}

TEST_F(MCPAppBridgeTest, MalformedMessagesAndNotificationsGetNoAnswer)
{
    // What is missing differs: the first two are no JSON object, then come an absent method, a
    // method that is not text, a reply instead of a request, a null id that counts as no id, and
    // two notifications, one of them unknown. An error reply to any of them would also be wrong.
    const QStringList messages{QStringLiteral("not json"), QStringLiteral("[1]"), QStringLiteral("{}"),
                               QStringLiteral(R"({"id":3,"method":5})"), QStringLiteral(R"({"id":3,"result":{}})"),
                               QStringLiteral(R"({"id":null,"method":"ping"})"), QStringLiteral(R"({"method":"ping"})"),
                               QStringLiteral(R"({"method":"ui/notifications/unknown"})")};
    for (const QString& message : messages)
        bridge.receive(message);
    // Checks the raw scripts rather than delivered(), so a script of any other kind would fail
    // this too.
    EXPECT_TRUE(scripts.isEmpty()) << scripts.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MCPAppBridgeTest, InitializeDescribesTheHostAndTheView)
{
    // The record and the colour scheme are set before the request because the reply takes toolInfo
    // and theme from them.
    bridge.setRecord(record(ToolViewRecord::Status::running, std::nullopt));
    bridge.setColorScheme(MCPAppBridge::ColorScheme::dark);
    const Json result = request(QStringLiteral("ui/initialize"), Json::object())["result"];
    // In these braces a list of pairs that start with a string becomes an object, while {"inline"}
    // holds no pair and becomes an array of one. Adding or dropping a brace level changes the JSON
    // without a compile error.
    const Json expected = {
        {"protocolVersion", "2026-01-26"},
        {"hostInfo", {{"name", "Tarnwick"}, {"version", "2.3"}}},
        {"hostCapabilities", {{"openLinks", Json::object()}, {"serverTools", Json::object()},
                              {"serverResources", Json::object()}, {"logging", Json::object()}}},
        {"hostContext",
         {{"theme", "dark"},
          {"displayMode", "inline"},
          {"availableDisplayModes", {"inline"}},
          {"containerDimensions", {{"width", 412.0}}},
          {"locale", "de-CH"},
          {"timeZone", "Europe/Zurich"},
          {"platform", "desktop"},
          {"userAgent", "Tarnwick/2.3"},
          {"deviceCapabilities", {{"touch", true}, {"hover", false}}},
          {"styles", {{"variables", {{"--color-background-primary", "#1c1c1e"}, {"--color-text-primary", "#f2f2f7"},
                                     {"--color-text-secondary", "#98989f"},
                                     {"--font-sans", "-apple-system, system-ui, sans-serif"}}}}},
          {"toolInfo", {{"tool", {{"name", "show_notes"}}}}}}}};
    EXPECT_EQ(result, expected);
    // The comparison above treats 412 and 412.0 as equal, so the number's type needs a check of
    // its own.
    EXPECT_TRUE(result["hostContext"]["containerDimensions"]["width"].is_number_float());
    // Answering ui/initialize does not finish the handshake; the bridge still waits for the page's
    // initialized notification.
    EXPECT_FALSE(bridge.isInitialized());
}

TEST_F(MCPAppBridgeTest, LocaleTagsAreLanguageTags)
{
    // The C locale has no language or region to name, so it is expected to fall back to en-US.
    const std::vector<std::pair<QLocale, QString>> cases{{QLocale(QLocale::German, QLocale::Switzerland), "de-CH"},
                                                         {QLocale(QLocale::English, QLocale::UnitedStates), "en-US"},
                                                         {QLocale::c(), "en-US"}};
    for (const auto& [locale, tag] : cases)
        EXPECT_EQ(MCPAppBridge::localeTag(locale), tag) << locale.name().toStdString();
}

TEST_F(MCPAppBridgeTest, OnlyHttpLinksOpen)
{
    struct Case {
        Json params;
        std::optional<QUrl> opens;
    };
    // The scheme is matched without regard to case, so HTTPS passes. A url that is a number or
    // absent gets the same reply as a scheme that may not open.
    const std::vector<Case> cases{{{{"url", "HTTPS://example.com/a"}}, QUrl(QStringLiteral("HTTPS://example.com/a"))},
                                  {{{"url", "http://example.com"}}, QUrl(QStringLiteral("http://example.com"))},
                                  {{{"url", "mailto:a@example.com"}}, std::nullopt},
                                  {{{"url", "javascript:alert(1)"}}, std::nullopt},
                                  {{{"url", "file:///etc/passwd"}}, std::nullopt},
                                  {{{"url", 5}}, std::nullopt},
                                  {Json::object(), std::nullopt}};
    for (const Case& test : cases) {
        // Opened links pile up across cases, and the checks below compare the whole list.
        opened.clear();
        const Json reply = request(QStringLiteral("ui/open-link"), test.params);
        if (test.opens) {
            EXPECT_EQ(reply, answer(Json::object())) << test.params;
            EXPECT_EQ(opened, QList<QUrl>{*test.opens});
        } else {
            EXPECT_EQ(reply, error(-32000, "Invalid URL")) << test.params;
            EXPECT_TRUE(opened.isEmpty());
        }
    }
}

TEST_F(MCPAppBridgeTest, ALinkThePersonClickedOpensOnlyOverHttp)
{
    const std::vector<std::pair<QString, bool>> cases{{"https://example.com/a", true},
                                                      {"HTTP://example.com", true},
                                                      {"tarnwick://project/1?action=run", false},
                                                      {"file:///etc/passwd", false},
                                                      {"javascript:alert(1)", false},
                                                      {"mailto:a@example.com", false},
                                                      {"", false}};
    for (const auto& [text, opens] : cases) {
        opened.clear();
        // The click arrives as a ready QUrl rather than as JSON. The empty text gives an empty
        // address, which has no scheme and must not open.
        const QUrl address(text, QUrl::StrictMode);
        bridge.openClickedLink(address);
        EXPECT_EQ(opened, opens ? QList<QUrl>{address} : QList<QUrl>{}) << text.toStdString();
    }
    EXPECT_TRUE(scripts.isEmpty()) << "a click is no message of the page";
}

TEST_F(MCPAppBridgeTest, MessagesGoIntoTheComposerUnsent)
{
    struct Case {
        QString draft;
        Json content;
        QString expected;
    };
    // Content may be one object or an array. An existing draft is trimmed and set off by a blank
    // line, so "  draft \n" and "Hi" give "draft\n\nHi". In the array the image and the bare 3 are
    // skipped, the entry with text but no type still counts, and the parts are joined by one line
    // break into "a\nb".
    const std::vector<Case> cases{
        {"", {{"type", "text"}, {"text", "Hi"}}, "Hi"},
        {"  draft \n", {{"type", "text"}, {"text", "Hi"}}, "draft\n\nHi"},
        {"", Json::array({{{"type", "text"}, {"text", "a"}}, {{"type", "image"}, {"data", "x"}}, {{"text", "b"}}, 3}), "a\nb"},
    };
    for (const Case& test : cases) {
        // Setting the text anew keeps the previous case's message out of this one.
        draft.setText(test.draft);
        EXPECT_EQ(request(QStringLiteral("ui/message"), {{"content", test.content}}), answer(Json::object()));
        EXPECT_EQ(draft.text(), test.expected);
    }
}

TEST_F(MCPAppBridgeTest, EmptyMessagesOrAClosedChatAreRefused)
{
    draft.setText(QStringLiteral("kept"));
    // Empty text, no content at all, and content that is a bare string instead of an object or
    // array.
    for (const Json& params : {Json{{"content", {{"text", ""}}}}, Json::object(), Json{{"content", "Hi"}}})
        EXPECT_EQ(request(QStringLiteral("ui/message"), params), error(-32000, "Invalid message format")) << params;
    // The lookup has no draft for this chat, so a message that would otherwise be accepted is
    // refused with the same error.
    bridge.setChatID(QStringLiteral("chat-closed"));
    EXPECT_EQ(request(QStringLiteral("ui/message"), {{"content", {{"text", "Hi"}}}}),
              error(-32000, "Invalid message format"));
    EXPECT_EQ(draft.text(), QStringLiteral("kept"));
}

TEST_F(MCPAppBridgeTest, OnlyAPositiveNumericHeightResizesTheFrame)
{
    // Zero, a negative number, a numeric string and null must leave the height unset, not turn it
    // into 0.
    for (const Json& height : {Json(0), Json(-5), Json("300"), Json(nullptr)})
        bridge.receive(QString::fromStdString(Json{{"method", "ui/notifications/size-changed"}, {"params", {{"height", height}}}}.dump()));
    EXPECT_EQ(bridge.height(), std::nullopt);
    EXPECT_TRUE(scripts.isEmpty());

    int changes = 0;
    // Connected after the refused heights, so the count covers just the message below.
    QObject::connect(&bridge, &MCPAppBridge::heightChanged, [&changes] { ++changes; });
    // The width is sent along to show that it plays no part in the result.
    bridge.receive(QStringLiteral(R"({"method":"ui/notifications/size-changed","params":{"height":300,"width":9}})"));
    EXPECT_EQ(bridge.height(), 300.0);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(scripts, QStringList{QStringLiteral("window.__setHeight(300.0)")});
}

TEST_F(MCPAppBridgeTest, NumbersAreWrittenWithAFraction)
{
    // A whole number gains ".0", so 312 becomes "312.0". A number that already has a fraction
    // stays in its short form, and 1e21 keeps its exponent without a ".0" after it.
    const std::vector<std::pair<double, QString>> cases{{312, "312.0"}, {312.5, "312.5"}, {0.1, "0.1"}, {1e21, "1e+21"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(MCPAppBridge::decimalText(value), text);
}

TEST_F(MCPAppBridgeTest, ThePageHearsTheInputEachTimeAndTheEndOnce)
{
    // The call is still running, so the initialized notification brings out its input and nothing
    // about its end.
    bridge.setRecord(record(ToolViewRecord::Status::running, std::nullopt));
    notifyInitialized();
    const Json input = {{"jsonrpc", "2.0"}, {"method", "ui/notifications/tool-input"}, {"params", {{"arguments", {{"q", "a/b"}}}}}};
    EXPECT_EQ(only(), input);
    EXPECT_TRUE(scripts.isEmpty());

    const JSONValue result = JSONValue::object({{QStringLiteral("content"), JSONValue::Array()}});
    bridge.setRecord(record(ToolViewRecord::Status::completed, result));
    bridge.sendToolResultIfReady();
    // The single look spans setRecord() and sendToolResultIfReady(), so the result may be sent
    // once between the two and not by both.
    EXPECT_EQ(only(), (Json{{"jsonrpc", "2.0"}, {"method", "ui/notifications/tool-result"}, {"params", {{"content", Json::array()}}}}));
    EXPECT_TRUE(bridge.hasSentResult());

    // A repeated notification gets the input again, but the result already sent is not repeated,
    // even when asked for directly.
    notifyInitialized();
    bridge.sendToolResultIfReady();
    EXPECT_EQ(delivered(), std::vector<Json>{input});
}

TEST_F(MCPAppBridgeTest, TheEndWithoutAResultIsACancellation)
{
    for (const ToolViewRecord::Status status : {ToolViewRecord::Status::completed, ToolViewRecord::Status::cancelled}) {
        // A new bridge for each state, because a bridge tells its page about the end once and
        // would stay silent in the second round.
        MCPAppBridge fresh(services());
        fresh.setScriptSink([this](const QString& script) { scripts.append(script); });
        fresh.setRecord(record(status, std::nullopt));
        // The end is held back until the page has said it is initialized; the notification below
        // then releases it.
        fresh.sendToolResultIfReady();
        EXPECT_TRUE(scripts.isEmpty());
        fresh.receive(QStringLiteral(R"({"method":"ui/notifications/initialized"})"));
        const std::vector<Json> messages = delivered();
        // An ASSERT, since the next check reads the second element and would run past a shorter
        // list.
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[1], (Json{{"jsonrpc", "2.0"}, {"method", "ui/notifications/tool-cancelled"},
                                     {"params", {{"reason", "The call was stopped."}}}}));
    }
}

TEST_F(MCPAppBridgeTest, TeardownsNumberTheirRequestsAndNeedAPage)
{
    // A second teardown is not swallowed: each call sends its own request, and the number in the
    // id goes up from host-1 to host-2.
    bridge.tearDown();
    bridge.tearDown();
    const Json params = {{"reason", "The chat is closing the view."}};
    EXPECT_EQ(delivered(), (std::vector<Json>{{{"jsonrpc", "2.0"}, {"id", "host-1"}, {"method", "ui/resource-teardown"}, {"params", params}},
                                              {{"jsonrpc", "2.0"}, {"id", "host-2"}, {"method", "ui/resource-teardown"}, {"params", params}}}));
    // An empty sink means there is no page to tell, and tearDown() has to cope with that.
    bridge.setScriptSink({});
    bridge.tearDown();
    EXPECT_TRUE(scripts.isEmpty());
}

TEST_F(MCPAppBridgeTest, TheDeliveredLiteralCarriesAnyText)
{
    bridge.receive(QStringLiteral(R"({"id":"</script>\u2028\"'","method":"ping"})"));
    EXPECT_EQ(only()["id"], "</script>\u2028\"'");
}

} // namespace vosk::testing::mcp_app_bridge_tests
