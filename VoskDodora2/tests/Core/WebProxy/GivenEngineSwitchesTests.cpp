// Which of the person's own engine switches reach the engine.

#include "Core/WebProxy/GivenEngineSwitches.h"

#include <gtest/gtest.h>

using namespace vosk;

namespace {

struct FilterCase {
    const char* name;
    QStringList given;
    QStringList kept;
    QStringList droppedNames;
};

std::string described(const QStringList& arguments)
{
    return arguments.join(u" | ").toStdString();
}

} // namespace

TEST(GivenEngineSwitches, DropsEverySwitchThatChoosesHowPagesConnectAndKeepsTheRest)
{
    const QString gpu = QStringLiteral("--disable-gpu");
    for (const FilterCase& example : {
             FilterCase{"no switch of the kind", {gpu, QStringLiteral("--lang=de")}, {gpu, QStringLiteral("--lang=de")}, {}},
             FilterCase{"direct", {QStringLiteral("--no-proxy-server"), gpu}, {gpu}, {QStringLiteral("--no-proxy-server")}},
             FilterCase{"automatic", {QStringLiteral("--proxy-auto-detect")}, {}, {QStringLiteral("--proxy-auto-detect")}},
             FilterCase{"a script", {QStringLiteral("--proxy-pac-url=data:application/x-ns-proxy-autoconfig;base64,ZnVu")}, {},
                        {QStringLiteral("--proxy-pac-url")}},
             // The password is in the value, which the names never carry.
             FilterCase{"another proxy", {QStringLiteral("--proxy-server=http://someone:secret@10.0.0.1:3128")}, {},
                        {QStringLiteral("--proxy-server")}},
             // The engine takes no value from the next argument: it stays a
             // plain argument, which the engine ignores.
             FilterCase{"a value apart", {QStringLiteral("--proxy-server"), QStringLiteral("http://10.0.0.1:3128")},
                        {QStringLiteral("http://10.0.0.1:3128")}, {QStringLiteral("--proxy-server")}},
             FilterCase{"hosts to bypass", {QStringLiteral("--proxy-bypass-list=*")}, {}, {QStringLiteral("--proxy-bypass-list")}},
             FilterCase{"another resolver", {QStringLiteral("--winhttp-proxy-resolver")}, {}, {QStringLiteral("--winhttp-proxy-resolver")}},
             FilterCase{"WebRTC's own rule", {QStringLiteral("--force-webrtc-ip-handling-policy=default")}, {},
                        {QStringLiteral("--force-webrtc-ip-handling-policy")}},
             FilterCase{"the engine's own name lookups", {QStringLiteral("--host-resolver-rules=MAP * 10.0.0.1")}, {},
                        {QStringLiteral("--host-resolver-rules")}},
             // On Linux the engine takes one dash for a switch too.
             FilterCase{"one dash", {QStringLiteral("-no-proxy-server"), QStringLiteral("-proxy-server=http://h:1")}, {},
                        {QStringLiteral("-no-proxy-server"), QStringLiteral("-proxy-server")}},
             FilterCase{"another case", {QStringLiteral("--Proxy-Server=http://h:1")}, {}, {QStringLiteral("--Proxy-Server")}},
             // The app's switches follow the person's: after "--" they would be
             // no switches at all.
             FilterCase{"the end of the switches", {gpu, QStringLiteral("--"), QStringLiteral("--lang=de")}, {gpu},
                        {QStringLiteral("--")}},
             FilterCase{"a dash alone", {QStringLiteral("-")}, {QStringLiteral("-")}, {}},
         }) {
        SCOPED_TRACE(example.name);
        const GivenEngineSwitches::Filtered filtered = GivenEngineSwitches::withoutConnectionSwitches(example.given);
        EXPECT_EQ(filtered.kept, example.kept) << described(filtered.kept);
        EXPECT_EQ(filtered.droppedNames, example.droppedNames) << described(filtered.droppedNames);
    }
}

TEST(GivenEngineSwitches, SplitsTheVariableAsTheEngineDoes)
{
    struct SplitCase {
        const char* text;
        QStringList arguments;
    };
    for (const SplitCase& example : {
             SplitCase{"", {}},
             SplitCase{"  --a   --b=1 ", {QStringLiteral("--a"), QStringLiteral("--b=1")}},
             SplitCase{"--lang=\"de DE\" x", {QStringLiteral("--lang=de DE"), QStringLiteral("x")}},
             SplitCase{"\"--proxy-server=http://h:1\"", {QStringLiteral("--proxy-server=http://h:1")}},
         }) {
        SCOPED_TRACE(example.text);
        EXPECT_EQ(GivenEngineSwitches::split(QString::fromUtf8(example.text)), example.arguments);
    }
}

TEST(GivenEngineSwitches, TakeTheVariableOverTheArgumentsAfterTheMarker)
{
    const QStringList program{QStringLiteral("tarnwick"), QStringLiteral("tarnwick://open"), QStringLiteral("--webEngineArgs"),
                              QStringLiteral("--no-proxy-server"), QStringLiteral("--disable-gpu")};

    EXPECT_EQ(GivenEngineSwitches::given(std::nullopt, program),
              (QStringList{QStringLiteral("--no-proxy-server"), QStringLiteral("--disable-gpu")}));
    EXPECT_EQ(GivenEngineSwitches::given(QStringLiteral("--lang=de"), program), QStringList{QStringLiteral("--lang=de")});
    // Set but empty, the variable still stands for all of them.
    EXPECT_EQ(GivenEngineSwitches::given(QString(), program), QStringList());
    // The engine knows the marker in this spelling only.
    EXPECT_EQ(GivenEngineSwitches::given(std::nullopt, {QStringLiteral("tarnwick"), QStringLiteral("--webengineargs"),
                                                        QStringLiteral("--no-proxy-server")}),
              QStringList());
}

TEST(GivenEngineSwitches, GiveEachFeatureListOnceWithTheFeaturesOfAll)
{
    struct JoinCase {
        const char* name;
        QStringList switches;
        QStringList joined;
    };
    const QString gpu = QStringLiteral("--disable-gpu");
    for (const JoinCase& example : {
             JoinCase{"one list", {gpu, QStringLiteral("--disable-features=A")}, {gpu, QStringLiteral("--disable-features=A")}},
             // The engine would read the app's list alone.
             JoinCase{"the person's and the app's",
                      {QStringLiteral("--disable-features=A,B"), gpu, QStringLiteral("--disable-features=C")},
                      {QStringLiteral("--disable-features=A,B,C"), gpu}},
             JoinCase{"each kind apart",
                      {QStringLiteral("--enable-features=A"), QStringLiteral("--disable-features=B"),
                       QStringLiteral("--enable-features=C")},
                      {QStringLiteral("--enable-features=A,C"), QStringLiteral("--disable-features=B")}},
             JoinCase{"an empty list", {QStringLiteral("--disable-features"), QStringLiteral("-disable-features=A")},
                      {QStringLiteral("--disable-features=A")}},
         }) {
        SCOPED_TRACE(example.name);
        EXPECT_EQ(GivenEngineSwitches::withFeatureListsJoined(example.switches), example.joined)
            << described(GivenEngineSwitches::withFeatureListsJoined(example.switches));
    }
}
