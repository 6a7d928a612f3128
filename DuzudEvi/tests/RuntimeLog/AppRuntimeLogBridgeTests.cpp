#include "RuntimeLog/AppRuntimeLogBridge.h"

#include "CapturingLogger.h"
#include "ScopedHangGuard.h"
#include "TemporaryFolder.h"

#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace duzudevi;
using Level = RuntimeLogEntry::Level;

namespace {

const QString handler = AppRuntimeLogBridge::handlerName.toString();

QVariantMap consoleMessage(const QString& level, const QString& message)
{
    return {{"kind", "console"}, {"level", level}, {"message", message}};
}

QVariantMap errorMessage(const QString& message, const QVariant& source = {}, const QVariant& line = {})
{
    QVariantMap body{{"kind", "error"}, {"level", "error"}, {"message", message}};
    if (source.isValid())
        body.insert("source", source);
    if (line.isValid())
        body.insert("line", line);
    return body;
}

// The entry as received, with the arrival time left out of the comparison.
RuntimeLogEntry received(Level level, bool isUncaught, const QString& message,
                         std::optional<QString> source = std::nullopt, std::optional<qint64> line = std::nullopt)
{
    return {level, isUncaught, message, std::move(source), line, Date()};
}

RuntimeLogEntry withoutTimestamp(RuntimeLogEntry entry)
{
    entry.timestamp = Date();
    return entry;
}

struct ReceivingCase {
    const char* name;
    QVariantMap body;
    RuntimeLogEntry expected;
};

void PrintTo(const ReceivingCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

const std::vector<ReceivingCase> receivingCases = {
    {"console error is console output", consoleMessage("error", "bad"), received(Level::error, false, "bad")},
    {"console warn", consoleMessage("warn", "careful"), received(Level::warn, false, "careful")},
    {"unknown level reads as log", consoleMessage("debug", "d"), received(Level::log, false, "d")},
    {"level that is not a string reads as log", {{"kind", "console"}, {"level", 3}, {"message", "n"}}, received(Level::log, false, "n")},
    {"missing kind and level", {{"message", "bare"}}, received(Level::log, false, "bare")},
    {"uncaught error with location", errorMessage("boom", "http://h:1/a.js", qint64(12)),
     received(Level::error, true, "boom", "http://h:1/a.js", 12)},
    {"uncaught error without source", errorMessage("boom"), received(Level::error, true, "boom")},
    {"empty source and line 0 are kept", errorMessage("e", "", 0), received(Level::error, true, "e", "", 0)},
    {"whole double line counts", errorMessage("e", "a.js", 7.0), received(Level::error, true, "e", "a.js", 7)},
    {"fractional line is absent", errorMessage("e", "a.js", 7.5), received(Level::error, true, "e", "a.js")},
    {"text line is absent", errorMessage("e", "a.js", "7"), received(Level::error, true, "e", "a.js")},
    {"boolean line is absent", errorMessage("e", "a.js", true), received(Level::error, true, "e", "a.js")},
    {"source that is not a string is absent", errorMessage("e", 42, 3), received(Level::error, true, "e", std::nullopt, 3)},
    {"kind that is not a string is console output", {{"kind", 1}, {"level", "error"}, {"message", "m"}},
     received(Level::error, false, "m")},
};

class AppRuntimeLogBridgeReceiving : public ::testing::TestWithParam<ReceivingCase> { };

} // namespace

TEST_P(AppRuntimeLogBridgeReceiving, BuildsTheEntryWithFallbacksForMistypedFields)
{
    const testsupport::ScopedCapturingLogger logger;
    AppRuntimeLogBridge bridge;
    const Date before = Date::now();
    bridge.didReceiveMessage(handler, GetParam().body);

    ASSERT_EQ(bridge.entries().size(), 1u);
    EXPECT_EQ(withoutTimestamp(bridge.entries().front()), GetParam().expected);
    EXPECT_GE(bridge.entries().front().timestamp, before);
    EXPECT_EQ(bridge.hasUncaughtError(), GetParam().expected.isUncaught);
    EXPECT_EQ(logger->breadcrumbs().size(), GetParam().expected.isUncaught ? 1 : 0);
    EXPECT_TRUE(logger->events().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(AppRuntimeLogBridge, AppRuntimeLogBridgeReceiving, ::testing::ValuesIn(receivingCases));

TEST(AppRuntimeLogBridge, DropsMalformedBodiesWithOneWarningEach)
{
    const testsupport::ScopedCapturingLogger logger;
    AppRuntimeLogBridge bridge;
    const std::vector<std::pair<QVariant, QString>> bodies = {
        {QVariant(QStringLiteral("just text")), "QString"},
        {QVariant(), "null"},
        {QVariant(QVariantList{1, 2}), "QVariantList"},
        {QVariantMap{{"kind", "console"}, {"level", "log"}}, "QVariantMap"},
        {QVariantMap{{"message", 5}}, "QVariantMap"},
    };
    for (const auto& [body, typeName] : bodies)
        bridge.didReceiveMessage(handler, body);

    EXPECT_TRUE(bridge.entries().empty());
    const QList<testsupport::CapturedEvent> warnings = logger->events();
    ASSERT_EQ(warnings.size(), qsizetype(bodies.size()));
    for (size_t index = 0; index < bodies.size(); ++index) {
        const testsupport::CapturedEvent& warning = warnings[qsizetype(index)];
        EXPECT_EQ(warning.level, VidivLogLevel::warning);
        EXPECT_EQ(warning.message, "Dropping malformed runtime log payload");
        EXPECT_EQ(warning.field("action"), "runtime_log_capture");
        EXPECT_EQ(warning.field("body_type"), bodies[index].second);
    }
    EXPECT_TRUE(logger->breadcrumbs().isEmpty());
}

TEST(AppRuntimeLogBridge, IgnoresMessagesForAnotherHandlerSilently)
{
    const testsupport::ScopedCapturingLogger logger;
    AppRuntimeLogBridge bridge;
    bridge.didReceiveMessage("otherHandler", errorMessage("boom"));
    bridge.didReceiveMessage("otherHandler", QVariant(7));
    EXPECT_TRUE(bridge.entries().empty());
    EXPECT_TRUE(logger->events().isEmpty());
    EXPECT_TRUE(logger->breadcrumbs().isEmpty());
}

TEST(AppRuntimeLogBridge, KeepsTheNewest300Entries)
{
    AppRuntimeLogBridge bridge;
    for (int index = 1; index <= 301; ++index) {
        bridge.didReceiveMessage(handler, consoleMessage("log", QString::number(index)));
        ASSERT_LE(bridge.entries().size(), AppRuntimeLogBridge::maximumEntryCount);
    }
    ASSERT_EQ(bridge.entries().size(), 300u);
    EXPECT_EQ(bridge.entries().front().message, "2");
    EXPECT_EQ(bridge.entries().back().message, "301");
}

TEST(AppRuntimeLogBridge, RecordsABreadcrumbAndCallsBackForEachUncaughtError)
{
    const testsupport::ScopedCapturingLogger logger;
    AppRuntimeLogBridge bridge;
    int calls = 0;
    bridge.setOnUncaughtError([&] {
        ++calls;
        // The entry is recorded before the callback runs.
        EXPECT_TRUE(bridge.hasUncaughtError());
        EXPECT_EQ(logger->breadcrumbs().size(), calls);
    });

    bridge.didReceiveMessage(handler, consoleMessage("error", "console only"));
    EXPECT_EQ(calls, 0);
    bridge.didReceiveMessage(handler, errorMessage("boom", "http://localhost:3000/app.js", 12));
    bridge.didReceiveMessage(handler, errorMessage("no location"));
    bridge.didReceiveMessage(handler, errorMessage("empty source", "", 0));
    EXPECT_EQ(calls, 3);

    const QList<testsupport::CapturedBreadcrumb> breadcrumbs = logger->breadcrumbs();
    ASSERT_EQ(breadcrumbs.size(), 3);
    for (const testsupport::CapturedBreadcrumb& breadcrumb : breadcrumbs) {
        EXPECT_EQ(breadcrumb.message, "Uncaught JavaScript error in running app");
        EXPECT_EQ(breadcrumb.category, "app_runtime");
        EXPECT_EQ(breadcrumb.level, VidivLogLevel::warning);
        ASSERT_TRUE(breadcrumb.fields);
    }
    EXPECT_EQ(*breadcrumbs[0].fields, (LogFields{{"message", "boom"}, {"source", "http://localhost:3000/app.js"}, {"line", qint64(12)}}));
    EXPECT_EQ(*breadcrumbs[1].fields, (LogFields{{"message", "no location"}}));
    EXPECT_EQ(*breadcrumbs[2].fields, (LogFields{{"message", "empty source"}, {"line", qint64(0)}}));
    EXPECT_TRUE(logger->events().isEmpty());
}

TEST(AppRuntimeLogBridge, KeepsCredentialsInScriptAddressesOutOfBreadcrumbs)
{
    const std::vector<std::pair<QString, QString>> sources = {
        {"https://app.example/main.js?token=secret#frag", "https://app.example/main.js"},
        {"https://app.example/main.js#access_token=secret", "https://app.example/main.js"},
        {"http://user:pass@localhost:8080/a.js?x=1", "http://localhost:8080/a.js"},
        {"http://user:p@ss@localhost:8080", "http://localhost:8080"},
        {"http://localhost/path/with@sign.js", "http://localhost/path/with@sign.js"},
        {"bundle.js?v=3", "bundle.js"},
    };
    for (const auto& [source, logged] : sources) {
        const testsupport::ScopedCapturingLogger logger;
        AppRuntimeLogBridge bridge;
        bridge.didReceiveMessage(handler, errorMessage("boom", source, 1));
        ASSERT_EQ(logger->breadcrumbs().size(), 1);
        EXPECT_EQ(logger->breadcrumbs().front().fields->value("source").toString(), logged) << source.toStdString();
        // The agent's report keeps the address as the page gave it.
        EXPECT_EQ(bridge.entries().front().source, source);
    }
}

TEST(AppRuntimeLogBridge, CutsTheBreadcrumbMessageAfter500Characters)
{
    const testsupport::ScopedCapturingLogger logger;
    AppRuntimeLogBridge bridge;
    const QString accented = QString::fromUtf16(u"e\u0301");
    const QString longMessage = accented.repeated(600);
    bridge.didReceiveMessage(handler, errorMessage(longMessage));

    EXPECT_EQ(bridge.entries().front().message, longMessage);
    EXPECT_EQ(logger->breadcrumbs().front().fields->value("message").toString(), accented.repeated(500));
}

TEST(AppRuntimeLogBridge, FormatsEntryLines)
{
    const std::vector<std::pair<RuntimeLogEntry, QString>> cases = {
        {received(Level::error, true, "boom", "http://localhost:8080/js/app.js", 12), "[UNCAUGHT localhost:8080/js/app.js:12] boom"},
        {received(Level::warn, false, "careful"), "[WARN] careful"},
        {received(Level::log, false, "plain"), "[LOG] plain"},
        {received(Level::info, false, "i", "file:///srv/a.js"), "[INFO /srv/a.js] i"},
        {received(Level::error, false, "e"), "[ERROR] e"},
        {received(Level::error, true, "e", "", 0), "[UNCAUGHT] e"},
        {received(Level::error, true, "e", std::nullopt, 5), "[UNCAUGHT] e"},
        {received(Level::error, true, "e", "inline.js", 3), "[UNCAUGHT inline.js:3] e"},
        {received(Level::error, true, "e", "blob:https://host/uuid", 1), "[UNCAUGHT host/uuid:1] e"},
        {received(Level::error, true, "e", "https://host/app.js?token=secret#part", 2), "[UNCAUGHT host/app.js:2] e"},
        {received(Level::log, false, "l", "https://host/app.js#token=secret", 4), "[LOG host/app.js:4] l"},
    };
    for (const auto& [entry, line] : cases)
        EXPECT_EQ(entry.formattedLine(), line);
}

TEST(AppRuntimeLogBridge, ReportsUncaughtErrorsAndTheLastConsoleEntries)
{
    AppRuntimeLogBridge bridge;
    EXPECT_EQ(bridge.report(200), "");

    bridge.didReceiveMessage(handler, consoleMessage("log", "one"));
    bridge.didReceiveMessage(handler, errorMessage("first", "http://h/a.js", 1));
    bridge.didReceiveMessage(handler, consoleMessage("warn", "two"));
    bridge.didReceiveMessage(handler, consoleMessage("info", "three"));
    bridge.didReceiveMessage(handler, errorMessage("second"));

    EXPECT_EQ(bridge.report(200), "UNCAUGHT ERRORS:\n[UNCAUGHT h/a.js:1] first\n[UNCAUGHT] second\n\n"
                                  "CONSOLE:\n[LOG] one\n[WARN] two\n[INFO] three");
    EXPECT_EQ(bridge.report(2), "UNCAUGHT ERRORS:\n[UNCAUGHT h/a.js:1] first\n[UNCAUGHT] second\n\n"
                                "CONSOLE:\n[WARN] two\n[INFO] three");
    EXPECT_EQ(bridge.report(0), "UNCAUGHT ERRORS:\n[UNCAUGHT h/a.js:1] first\n[UNCAUGHT] second");
    EXPECT_EQ(bridge.report(-1), bridge.report(0));

    bridge.clear();
    EXPECT_TRUE(bridge.entries().empty());
    EXPECT_FALSE(bridge.hasUncaughtError());
    bridge.didReceiveMessage(handler, consoleMessage("log", "only console"));
    EXPECT_EQ(bridge.report(0), "");
    EXPECT_EQ(bridge.report(1), "CONSOLE:\n[LOG] only console");
}

TEST(AppRuntimeLogBridge, CaptureScriptPostsWhatThePagePrintsUnderNode)
{
    const QString node = QStandardPaths::findExecutable("node");
    if (node.isEmpty())
        GTEST_SKIP() << "node is not installed";

    // A fake window and console, just enough for the script: the handler
    // records each posted message as the web view would hand it over.
    const QByteArray harness = R"JS(
const fs = require("fs");
const vm = require("vm");
const script = fs.readFileSync(process.argv[2], "utf8");
const posted = [];
const pageCalls = [];
const listeners = {};
const pageConsole = {};
for (const level of ["log", "info", "warn", "error"]) {
    pageConsole[level] = function (...args) {
        pageCalls.push({ level: level, argumentCount: args.length, calledOnConsole: this === pageConsole });
        return "page " + level;
    };
}
const window = {
    webkit: { messageHandlers: { voskRuntimeLog: { postMessage(message) { posted.push(JSON.parse(JSON.stringify(message))); } } } },
    addEventListener(type, listener) { (listeners[type] = listeners[type] || []).push(listener); },
};
const results = {};
const context = vm.createContext({ window: window, console: pageConsole, results: results });
context.dispatch = (type, event) => (listeners[type] || []).forEach((listener) => listener(event));
vm.runInContext(script, context);
vm.runInContext(script, context);
vm.runInContext(`
    results.returned = console.log("a", 1, { b: 2 }, [1, "x"], null, undefined);
    console.error(new Error("boom"));
    const bare = new Error("plain");
    bare.stack = "";
    console.warn(bare);
    const circular = {};
    circular.self = circular;
    console.info(circular);
    console.log("x".repeat(5000));
    dispatch("error", { message: "Bad thing", filename: "http://localhost:8080/app.js", lineno: 12 });
    dispatch("error", {});
    dispatch("unhandledrejection", { reason: new TypeError("nope") });
    dispatch("unhandledrejection", { reason: "y".repeat(5000) });
    delete window.webkit;
    results.withoutHandler = console.log("still works");
`, context);
const listenerCounts = {};
for (const type of Object.keys(listeners)) listenerCounts[type] = listeners[type].length;
process.stdout.write(JSON.stringify({ posted, pageCalls, listenerCounts, results }));
)JS";
    const testsupport::TemporaryFolder folder;
    const QString harnessPath = folder.writeFile("harness.js", harness);
    const QString scriptPath = folder.writeFile("capture.js", AppRuntimeLogBridge::captureScript().toUtf8());

    QProcess process;
    process.start(node, {harnessPath, scriptPath});
    ASSERT_TRUE(process.waitForFinished(testsupport::hangLimitInMilliseconds));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QVariantMap output = QJsonDocument::fromJson(process.readAllStandardOutput()).toVariant().toMap();

    EXPECT_EQ(output["listenerCounts"].toMap(), (QVariantMap{{"error", 1}, {"unhandledrejection", 1}}));
    EXPECT_EQ(output["results"].toMap(), (QVariantMap{{"returned", "page log"}, {"withoutHandler", "page log"}}));
    const QVariantList pageCalls = output["pageCalls"].toList();
    ASSERT_EQ(pageCalls.size(), 6);
    EXPECT_EQ(pageCalls[0].toMap(), (QVariantMap{{"level", "log"}, {"argumentCount", 6}, {"calledOnConsole", true}}));
    EXPECT_EQ(pageCalls[5].toMap()["level"], "log");

    const QVariantList posted = output["posted"].toList();
    ASSERT_EQ(posted.size(), 9);
    const auto message = [&](int index) { return posted[index].toMap()["message"].toString(); };
    EXPECT_EQ(posted[0].toMap(), (QVariantMap{{"kind", "console"}, {"level", "log"}, {"message", R"(a 1 {"b":2} [1,"x"] null undefined)"}}));
    EXPECT_EQ(posted[1].toMap()["level"], "error");
    EXPECT_TRUE(message(1).startsWith("Error: boom\n    at ")) << message(1).toStdString();
    EXPECT_EQ(message(2), "Error: plain");
    EXPECT_EQ(message(3), "[object Object]");
    EXPECT_EQ(message(4), QString(4000, 'x'));
    EXPECT_EQ(posted[5].toMap(), (QVariantMap{{"kind", "error"}, {"level", "error"}, {"message", "Bad thing"},
                                              {"source", "http://localhost:8080/app.js"}, {"line", 12}}));
    EXPECT_EQ(posted[6].toMap(), (QVariantMap{{"kind", "error"}, {"level", "error"}, {"message", "Unknown error"},
                                              {"source", ""}, {"line", 0}}));
    EXPECT_FALSE(posted[7].toMap().contains("source"));
    EXPECT_TRUE(message(7).startsWith("Unhandled promise rejection: TypeError: nope\n")) << message(7).toStdString();
    EXPECT_EQ(message(8), "Unhandled promise rejection: " + QString(4000 - 29, 'y'));

    // What the script posts is what the bridge takes.
    const testsupport::ScopedCapturingLogger logger;
    AppRuntimeLogBridge bridge;
    for (const QVariant& body : posted)
        bridge.didReceiveMessage(handler, body);
    ASSERT_EQ(bridge.entries().size(), 9u);
    EXPECT_EQ(bridge.entries()[5].formattedLine(), "[UNCAUGHT localhost:8080/app.js:12] Bad thing");
    EXPECT_EQ(bridge.entries()[6].formattedLine(), "[UNCAUGHT] Unknown error");
    EXPECT_EQ(bridge.entries()[6].line, 0);
    EXPECT_EQ(logger->breadcrumbs().size(), 4);
    EXPECT_TRUE(logger->events().isEmpty());
}
