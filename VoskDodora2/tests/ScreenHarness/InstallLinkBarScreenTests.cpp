/*
 * Checks the install-link bar above a chat's composer from two ends. One fixture puts links
 * straight into InstallLinkStore and watches what the bar does with them: its text, its buttons,
 * its replacement and its animations. The other lets a scripted agent call the install-link tool
 * and follows that call through a fake build machine and a scripted backend until the same store
 * holds a link and the bar shows it. The chat's thread ID ties store and screen together, so a
 * chat is started before a link is offered or awaited.
 */
#include "ScreenHarness/AgentRoundAnswers.h"
#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/ComposerBars.h"
#include "ScreenHarness/RepositoryDriving.h"
#include "ScreenHarness/ScreenTest.h"

#include "Core/Approvals/InstallLinkStore.h"
#include "Core/ChatSession/ChatViewModel.h"
#include "Core/DeviceInstalls/DeviceInstallLink.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Core/Templates/ProjectTemplateFiles.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/Workspace/InstallLinkBar.h"
#include "Screens/Transcript/AccessoryBarSlot.h"
#include "Views/Animation/ReducedMotion.h"
#include "Views/Controls/AccessibilityHidden.h"
#include "Views/Controls/CrossFadeLabel.h"

#include "Support/ManualAnimationClock.h"

#include "FakeBuildMachine.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QUuid>

namespace vosk::screens {
namespace {

// The install link of a chat in the project "Harbor", as the install-link
// tool offers it: a bar above the composer that opens the install page and closes.
class InstallLinkBarScreenTest : public ScreenTest<InstallLinkBarScreenTest> {
public:
    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) { session.makeProjectFolder(QStringLiteral("Harbor")); }};
    }

protected:
    static InstallLinkStore::Link linkFor(const QString& chatID, const QString& appName)
    {
        // A new UUID on each call makes a second offer for the same chat a different link, even
        // though the URL stays the same. The URL is on loopback, so nothing that follows it leaves
        // the machine. The date lies 1800 seconds, half an hour, ahead of now.
        return {QUuid::createUuid(), chatID, QUrl(QStringLiteral("https://127.0.0.1:9/install/db-1")), appName,
                duzudevi::Date::now().addingSeconds(1800)};
    }
};

TEST_F(InstallLinkBarScreenTest, TheChatsLinkShowsAboveTheComposerOpensTheInstallPageAndCloses)
{
    ChatScreen* screen = startNewChat(QStringLiteral("Harbor"));
    ASSERT_TRUE(screen);
    const QString chatID = screen->viewModel().threadID();
    InstallLinkStore::shared().offer(linkFor(chatID, QStringLiteral("Lighthouse")));

    InstallLinkBar* bar = shownBar<InstallLinkBar>(screen);
    ASSERT_TRUE(bar);
    QLabel* text = nullptr;
    // The bar holds more than one label, so the text label is picked by its whole sentence. With
    // no match the pointer stays null and the assertion ends the test before expectDrawn would use
    // it.
    for (QLabel* label : bar->findChildren<QLabel*>())
        if (label->text() == u"Lighthouse is ready to install")
            text = label;
    ASSERT_TRUE(text) << "the bar names the app";
    expectDrawn(bar, text);

    // Both counts are read before the first click, and the waits below look for a rise of exactly
    // two. What the browser and the analytics already hold therefore doesn't matter.
    const qsizetype openedBefore = app().browser().openedURLs().size();
    const qsizetype capturedBefore = app().analytics().events("device_install_link_opened").size();
    auto* install = bar->findChild<QPushButton*>();
    ASSERT_TRUE(install);
    EXPECT_EQ(install->text(), "Install");
    click(install);
    // The second click shows that Install can be used again: each click opens the page and is
    // captured, and neither takes the link out of the store.
    click(install);
    ASSERT_TRUE(waitUntil([&] { return app().browser().openedURLs().size() == openedBefore + 2; }));
    EXPECT_EQ(app().browser().openedURLs().back(), QUrl("https://127.0.0.1:9/install/db-1"));
    EXPECT_TRUE(InstallLinkStore::shared().link(chatID)) << "Install leaves the link offered";
    EXPECT_TRUE(waitUntil([&] { return app().analytics().events("device_install_link_opened").size() == capturedBefore + 2; }));

    const QString longName(120, u'W');
    InstallLinkStore::shared().offer(linkFor(chatID, longName));
    ASSERT_TRUE(waitUntil([&] {
        // The bar is looked up afresh on every pass, since the new offer may bring another widget.
        // Comparing the app's name keeps the wait from ending on the bar that still shows
        // Lighthouse.
        bar = screen->findChild<InstallLinkBar*>();
        return bar && bar->isVisible() && bar->link().appName == longName;
    })) << "a new link replaces the bar";
    EXPECT_LE(bar->height(), 80) << "a long name stays on one line";

    // The bar's two buttons are told apart by class: Install is a QPushButton, close a
    // QToolButton. Changing either class breaks these lookups.
    auto* close = bar->findChild<QToolButton*>();
    ASSERT_TRUE(close);
    EXPECT_EQ(close->accessibleName(), "Close");
    for (QLabel* label : bar->findChildren<QLabel*>()) {
        if (!label->pixmap().isNull()) {
            EXPECT_TRUE(isHiddenFromAccessibility(label)) << "the symbol is a decoration";
        }
    }
    click(close);
    EXPECT_TRUE(isGone<InstallLinkBar>(screen));
    // Closing drops the chat's link from the store, where Install left it in place.
    EXPECT_FALSE(InstallLinkStore::shared().link(chatID));
}

TEST_F(InstallLinkBarScreenTest, ANewLinksTextFadesInAndTheClosedBarGoesOnItsSpringOrAtOnceWithLessMotion)
{
    using namespace std::chrono_literals;
    ChatScreen* screen = startNewChat(QStringLiteral("Harbor"));
    ASSERT_TRUE(screen);
    const QString chatID = screen->viewModel().threadID();
    InstallLinkStore::shared().offer(linkFor(chatID, QStringLiteral("Lighthouse")));
    // The bar can be deleted once its link is gone, so it is held by a QPointer, which turns null
    // then. Height and opacity are read from the slot around it, which is still needed after the
    // bar has left.
    QPointer<InstallLinkBar> bar = shownBar<InstallLinkBar>(screen);
    ASSERT_TRUE(bar);
    QPointer<AccessoryBarSlotBase> slot = qobject_cast<AccessoryBarSlotBase*>(bar->parentWidget());
    ASSERT_TRUE(slot);
    // Taken before the manual clock exists, this height is the measure for the partly closed bar
    // and for the full return with less motion.
    const double shownHeight = slot->slotHeight();

    // The animations move only with the test's steps from here on.
    testing::ManualAnimationClock clock;
    // The clock has to stand before this offer, or the fade would run in real time. The step of 64
    // ms lands inside the fade, with progress strictly between 0 and 1; the 1500 ms after it must
    // bring progress to exactly 1.
    InstallLinkStore::shared().offer(linkFor(chatID, QStringLiteral("Beacon")));
    clock.advance(0ms);
    clock.advance(64ms);
    EXPECT_EQ(screen->findChild<InstallLinkBar*>(), bar.data()) << "the chat's bar takes its new link";
    EXPECT_EQ(bar->title()->text(), "Beacon is ready to install");
    EXPECT_GT(bar->title()->fadeProgress(), 0.0);
    EXPECT_LT(bar->title()->fadeProgress(), 1.0) << "the new text is fading in";
    clock.advance(1500ms);
    EXPECT_EQ(bar->title()->fadeProgress(), 1.0);

    click(bar->findChild<QToolButton*>());
    clock.advance(0ms);
    clock.advance(96ms);
    EXPECT_GT(slot->slotHeight(), 0.0);
    EXPECT_LT(slot->slotHeight(), shownHeight) << "part of the way out";
    EXPECT_GT(slot->barOpacity(), 0.0);
    EXPECT_LT(slot->barOpacity(), 1.0);
    // The slot lets the going bar's link go 600 ms of real time after the
    // link left, on a timer of its own; a slow run may be past that here.
    if (bar) {
        EXPECT_EQ(bar->title()->text(), "Beacon is ready to install") << "the going bar keeps its link";
    }
    // With the 96 ms before, the slot has had 1596 ms to close. The checks want exact zeros, so
    // the spring must have come to rest on its end value by then, not merely near it.
    clock.advance(1500ms);
    EXPECT_EQ(slot->slotHeight(), 0.0);
    EXPECT_EQ(slot->barOpacity(), 0.0);

    ReducedMotion::shared().setOn(true);
    // A shared_ptr runs its deleter even for a null pointer, so the setting, which is shared
    // beyond this test, goes back off when the scope ends, also when an assertion returns early.
    const std::shared_ptr<void> motionBack(nullptr, [](void*) { ReducedMotion::shared().setOn(false); });
    InstallLinkStore::shared().offer(linkFor(chatID, QStringLiteral("Lantern")));
    // The clock isn't advanced from here to the end of the test. A bar that still animated would
    // stay at height 0 and the wait would run out.
    ASSERT_TRUE(waitUntil([&] { return slot && slot->slotHeight() == shownHeight && slot->barOpacity() == 1.0; }))
        << "with less motion the bar comes at once, though the animations' clock stands still";
    bar = screen->findChild<InstallLinkBar*>();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->title()->text(), "Lantern is ready to install");
    click(bar->findChild<QToolButton*>());
    EXPECT_TRUE(waitUntil([&] { return slot->slotHeight() == 0.0 && slot->barOpacity() == 0.0; })) << "and goes at once";
    EXPECT_FALSE(InstallLinkStore::shared().link(chatID));
}

// The iOS app "Pier" (the app's own template) in a chat whose agent asks
// for an iPhone install link: the call goes through the app's tool
// dispatch to a build machine on loopback, which reads the app's settings
// and signs it for the backend, and the link the backend confirms comes
// above the composer.
class AgentInstallLinkScreenTest : public ScreenTest<AgentInstallLinkScreenTest> {
public:
    static inline const QString pier = QStringLiteral("Pier");

    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            const QString folder = QDir(session.makeProjectFolder(pier)).absolutePath();
            for (const TemplateFile& file : ProjectTemplateFiles::writeIOSApp(pier)) {
                // Template paths can lie in subfolders, so each file's folder is made before the
                // file is written. The commit comes last so that it holds the whole template.
                QDir().mkpath(QFileInfo(folder + u'/' + file.path).path());
                writeFile(folder + u'/' + file.path, file.data);
            }
            git(folder, {"init", "-q", "-b", "main"});
            git(folder, {"add", "."});
            git(folder, {"commit", "-q", "-m", "Moor the pier"});
            agentAnswers().answerOn(session.modelServer(), session.requestFormat());
        }};
    }

protected:
    static AgentRoundAnswers& agentAnswers()
    {
        // One object serves both the launch hook, which connects it to the model server, and the
        // test, which fills it later.
        static AgentRoundAnswers answers;
        return answers;
    }

    // The runtime service hands out the build machine; the backend records,
    // starts and confirms the signed build.
    static void answerTheDeviceBuild(const testsupport::FakeBuildMachine& machine)
    {
        // The IDs chain the answers: the project's "sp-pier" leads to
        // projects/sp-pier/device-builds, whose "db-pier" leads to the exec and complete routes.
        // Changing an ID means changing the paths that carry it. install_url stays empty until the
        // complete answer, so a link in the bar proves that the build got that far.
        testsupport::FakeVoskBackend& backend = app().backend();
        backend.setStandingAnswer("POST", "runtime/xcode-instances",
                                  {200, QStringLiteral(R"({"instance_id":"xi-pier","api_url":"%1","token":"%2"})")
                                            .arg(machine.apiUrl(), testsupport::FakeBuildMachine::token)
                                            .toUtf8()});
        backend.setStandingAnswer("PATCH", "runtime/instances/xi-pier/last-used", {200, "{}"});
        backend.setStandingAnswer("DELETE", "runtime/xcode-instances/xi-pier", {200, R"({"deleted":true})"});
        backend.setStandingAnswer("POST", "runtime/assets", {200, R"({"signed_upload_url":"https://up.example/a"})"});
        // Scripted, since the publishing routes answer a new project of their own otherwise.
        backend.enqueue("POST", "projects", 200, R"({"id":"sp-pier"})");
        backend.setStandingAnswer("POST", "projects/sp-pier/device-builds", {200, R"({"id":"db-pier","status":"created","install_url":""})"});
        backend.setStandingAnswer("POST", "device-builds/db-pier/exec",
                                  {200, R"({"id":"db-pier","status":"building","install_url":"","exec_id":"ex-pier"})"});
        backend.setStandingAnswer("POST", "device-builds/db-pier/complete",
                                  {200, R"({"id":"db-pier","status":"uploaded","install_url":"https://127.0.0.1:9/install/db-pier"})"});
    }
};

TEST_F(AgentInstallLinkScreenTest, TheAgentsInstallLinkCallEndsInTheBarAboveTheComposer)
{
    ChatScreen* screen = startNewChat(pier);
    ASSERT_TRUE(screen);
    const QString chatID = screen->viewModel().threadID();
    RunConfigurationStore::setRepoType(RepoType::iOSApp, QStringLiteral("."), QDir(app().makeProjectFolder(pier)).absolutePath());

    testsupport::FakeBuildMachine machine;
    answerTheDeviceBuild(machine);
    const QByteArray settings = R"([{"target":"Pier","buildSettings":{"PLATFORM_NAME":"iphoneos",)"
                                R"("PRODUCT_TYPE":"com.apple.product-type.application","PRODUCT_BUNDLE_IDENTIFIER":"com.example.pier",)"
                                R"("CURRENT_PROJECT_VERSION":"1","PRODUCT_NAME":"Pier"}}])";
    // The order matters: the settings output is queued first, the signing output second, each
    // closed by an exit code of 0.
    machine.enqueueEvents({200, {testsupport::FakeBuildMachine::event("stdout", settings)
                                 + testsupport::FakeBuildMachine::event("exitCode", "0")}});
    machine.enqueueEvents({200, {testsupport::FakeBuildMachine::event("stdout", "Signing Pier")
                                 + testsupport::FakeBuildMachine::event("exitCode", "0")}});

    // The rounds are scripted before the message is sent: first the tool call, then the text that
    // ends the turn once the tool's result is back.
    agentAnswers().pushToolCall(app().requestFormat(), DeviceInstallLink::toolName, "{}");
    agentAnswers().pushText(app().requestFormat(), AgentRoundAnswers::finalAnswer(QStringLiteral("Install it from the bar.")));
    sendFromComposer(screen, QStringLiteral("Put Pier on my iPhone"));

    // The wait gets 60 seconds of its own because the whole chain of build, signing and backend
    // calls lies between the message and the link.
    ASSERT_TRUE(testsupport::waitUntil([&] { return InstallLinkStore::shared().link(chatID).has_value(); }, std::chrono::seconds(60)))
        << "the agent's call offered no link";
    InstallLinkBar* bar = shownBar<InstallLinkBar>(screen);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->link().url, QUrl("https://127.0.0.1:9/install/db-pier"));
    EXPECT_EQ(bar->title()->text(), "Pier is ready to install");
    expectDrawn(bar, bar->title());

    // The link is offered while the tool call is still running, so the turn must end before the
    // model's requests are read. The last of at least two rounds then carries the tool's result.
    ASSERT_TRUE(waitUntil([&] { return agentAnswers().allTaken() && !screen->viewModel().isProcessing(); }))
        << "the turn did not end after the tool's result";
    const QList<testsupport::HttpRequest> rounds = AgentRoundAnswers::agentRounds(app().modelRequests());
    ASSERT_GE(rounds.size(), 2);
    EXPECT_TRUE(rounds.last().body.contains("Built, signed and uploaded Pier. Install on your registered iPhone: "
                                            "https://127.0.0.1:9/install/db-pier"))
        << "the model was not given the tool's result";
    EXPECT_EQ(app().backend().requests("POST", "device-builds/db-pier/complete").size(), 1);
    ASSERT_EQ(machine.execs().size(), 1) << "the build settings are read on the machine";
}

} // namespace
} // namespace vosk::screens
