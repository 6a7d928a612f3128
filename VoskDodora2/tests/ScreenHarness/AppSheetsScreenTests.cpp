#include "ScreenHarness/AppSheetsDriving.h"
#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/SidebarListDriving.h"
#include "ScreenHarness/WindowLayoutDriving.h"

#include "Screens/Accounts/AccountsSheet.h"
#include "AppShell/SceneWindow.h"
#include "Views/Controls/EntranceSlot.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/SmallProgressIndicator.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Screens/Licenses/LicenseTextView.h"
#include "Screens/Licenses/LicensesView.h"
#include "Core/WhatsNew/WhatsNew.h"
#include "Screens/WhatsNew/WhatsNewSheet.h"

#include "Settings/UserDefaults.h"

#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>

namespace vosk::screens {
namespace {

// A signed-in launch on a build whose release notes nobody has
// acknowledged yet: the home screen owes the person What's New.
class WhatsNewScreenTest : public ScreenTest<WhatsNewScreenTest> {
public:
    static inline const QString olderRelease = QStringLiteral("0.0.1");

    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            session.makeProjectFolder(QStringLiteral("Orchard"));
            // The session's sign-in marks this release as seen; this person never saw it.
            duzudevi::UserDefaults::shared()->remove(WhatsNew::seenReleaseKey);
        }};
    }

protected:
    // Empty when no release is stored, which is how the tests tell that nothing has been
    // acknowledged.
    static QString storedRelease() { return app().storedSettings().value(WhatsNew::seenReleaseKey).toString(); }

    // Counts all such events recorded so far, so a test after the first has to compare with a
    // count it took earlier.
    static int viewedCount() { return int(app().analytics().events(QStringLiteral("whats_new_viewed")).size()); }

    // The sheet over the main window once its title, rows and Continue have all come in.
    static WhatsNewSheet* shownWhatsNew()
    {
        auto* sheet = waitFor<WhatsNewSheet>();
        if (!sheet)
            return nullptr;
        // Opacity 1 and offset 0 are the end state of each slot. If the wait runs out, the failure
        // is recorded but the sheet is still returned, so the test goes on to its own checks.
        const bool entered = waitUntil([&] {
            return std::all_of(sheet->entering().begin(), sheet->entering().end(),
                [](EntranceSlot* slot) { return slot->contentOpacity() == 1 && slot->contentOffset() == 0; });
        });
        EXPECT_TRUE(entered) << "the sheet's entrance did not end";
        return sheet;
    }

    // The home screen of the launched window once it has decided about What's New.
    static void waitForTheHomeScreensDecision()
    {
        // A failed ASSERT leaves only this helper, not the test, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(waitFor<ProjectRowsNavigationView>());
        // A missing sheet proves something only after the decision; before it, the sheet might
        // just not have come yet.
        ASSERT_TRUE(waitUntil([] { return WhatsNew::flags().isDecided; })) << "the home screen never decided";
    }
};

TEST_F(WhatsNewScreenTest, ALaunchWithoutASeenReleaseShowsTheSheetOverTheWindowAndContinueStoresTheRelease)
{
    WhatsNewSheet* sheet = shownWhatsNew();
    ASSERT_TRUE(sheet);
    auto* window = find<SceneWindow>();
    ASSERT_TRUE(window);
    EXPECT_EQ(sheet->parentWidget(), window) << "a sheet of the main window";
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->title()->text(), QStringLiteral("What's New in ") + WhatsNew::release());
    EXPECT_FALSE(WhatsNew::release().isEmpty());
    const QStringList shown = shownLabelTexts(sheet);
    ASSERT_EQ(sheet->rows().size(), WhatsNew::items().size());
    for (const WhatsNew::Item& item : WhatsNew::items())
        EXPECT_TRUE(shown.contains(item.text)) << item.text.toStdString();
    EXPECT_EQ(viewedCount(), 1);
    // The event has to name the release too; front() is the first one recorded, and the count
    // above has shown it is the only one.
    EXPECT_EQ(
        app().analytics().events(QStringLiteral("whats_new_viewed")).front().properties.value("release").toString(),
        WhatsNew::release());
    EXPECT_TRUE(storedRelease().isEmpty()) << "showing the sheet acknowledges nothing";

    ASSERT_TRUE(activate(sheet));
    click(sheet->continueButton());
    EXPECT_TRUE(waitUntil([] { return !find<WhatsNewSheet>(); })) << "Continue leaves the sheet open";
    // Polled separately, since the stored value may follow only after the sheet has gone.
    EXPECT_TRUE(waitUntil([] { return storedRelease() == WhatsNew::release(); })) << storedRelease().toStdString();
}

TEST_F(WhatsNewScreenTest, TheNextLaunchOfTheSameReleaseShowsNoSheet)
{
    // Needs the test above to have run first in the same session, so this one cannot run alone or
    // in shuffled order.
    ASSERT_EQ(storedRelease(), WhatsNew::release()) << "acknowledged by the test before";
    // Taken before the relaunch; a launch that shows no sheet must leave it unchanged.
    const int viewed = viewedCount();

    app().relaunch();
    ASSERT_TRUE(app().failure().isEmpty()) << app().failure().toStdString();
    ASSERT_NO_FATAL_FAILURE(waitForTheHomeScreensDecision());
    EXPECT_FALSE(WhatsNew::flags().isPending) << "the home screen decided to show it";
    EXPECT_EQ(find<WhatsNewSheet>(), nullptr);
    EXPECT_EQ(viewedCount(), viewed);
}

TEST_F(WhatsNewScreenTest, AnOlderStoredReleaseShowsItAgainUntilContinueAcknowledgesThisOne)
{
    // Replaces the release the earlier tests stored with an older one, which makes the sheet due
    // again. The wait below makes sure the relaunched app will read this value.
    duzudevi::UserDefaults::shared()->setValue(WhatsNew::seenReleaseKey, olderRelease);
    ASSERT_TRUE(waitUntil([] { return storedRelease() == olderRelease; }));

    app().relaunch();
    ASSERT_TRUE(app().failure().isEmpty()) << app().failure().toStdString();
    WhatsNewSheet* sheet = shownWhatsNew();
    ASSERT_TRUE(sheet);
    // Escape dismisses it without acknowledging the release.
    ASSERT_TRUE(activate(sheet));
    press(sheet, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([] { return !find<WhatsNewSheet>(); })) << "Escape leaves the sheet open";
    EXPECT_EQ(storedRelease(), olderRelease);

    app().relaunch();
    ASSERT_TRUE(app().failure().isEmpty()) << app().failure().toStdString();
    // The pointer is set anew, as the sheet of the launch before was closed.
    sheet = shownWhatsNew();
    ASSERT_TRUE(sheet) << "a sheet only dismissed is due again at the next launch";
    ASSERT_TRUE(activate(sheet));
    click(sheet->continueButton());
    EXPECT_TRUE(waitUntil([] { return !find<WhatsNewSheet>(); }));
    EXPECT_TRUE(waitUntil([] { return storedRelease() == WhatsNew::release(); })) << storedRelease().toStdString();
}

// A signed-in account on the Pro plan: the backend's catalogue has one
// premium model, the plan renews on March 5, 2031, and 12.5 credits of the
// plan are left. The chat's model picker offers the plan sheet.
class PlanSheetScreenTest : public ScreenTest<PlanSheetScreenTest> {
public:
    static inline const QString subscriptionPath = QStringLiteral("payments/subscription");
    static inline const QString balancePath = QStringLiteral("auth/me/balance");
    static inline const QString cancelPath = QStringLiteral("payments/cancel-subscription");

    // One free default model and one premium model; the latter's name has to turn up in the
    // sheet's list of what a subscriber keeps.
    static inline const QByteArray catalogue
        = R"({"models":[)"
          R"({"id":"glm-steady","tier":"free","name":"GLM Steady","mode":"m2","api_format":"chat_completions","context_window":983040,"is_default":true},)"
          R"({"id":"big-sol","tier":"premium","name":"Big Sol","mode":"m7","api_format":"responses","context_window":1050000}],)"
          R"("limits":[]})";

    // The plan as the backend reports it. Without a cancellation time the canceled_at field is
    // left out altogether; with one, the field and its trailing comma go in where %1 stands, so
    // the record is valid JSON either way.
    static QByteArray planRecord(const QString& cancelledAt = {})
    {
        const QString cancelled
            = cancelledAt.isEmpty() ? QString() : QStringLiteral(R"("canceled_at":"%1",)").arg(cancelledAt);
        return QStringLiteral(R"({"plan_name":"Pro","credits_per_cycle":20,"status":"active",%1)"
                              R"("current_period_end":"2031-03-05T12:00:00.5Z","management_action":"stripe"})")
            .arg(cancelled)
            .toUtf8();
    }

    // Only the plan's own share is filled in, so the number of sips shown comes from it alone:
    // 12.5 credits read as 1,250 sips, 3 credits as 300.
    static QByteArray balance(double planCredits)
    {
        return QStringLiteral(
            R"({"initial_free_balance":0,"periodic_free_balance":0,"subscription_balance":%1,"purchased_balance":0})")
            .arg(planCredits)
            .toUtf8();
    }

    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            // Dates and counts read the same on every machine.
            QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
            session.makeProjectFolder(QStringLiteral("Orchard"));
            testsupport::FakeVoskBackend& backend = session.backend();
            // A standing answer holds until it is replaced, also for the tests that follow. The
            // cancelled plan set by the last plan test would change what the others expect if they
            // ran after it.
            backend.setStandingAnswer("GET", QStringLiteral("auth/models"), {200, catalogue});
            backend.setStandingAnswer("GET", subscriptionPath, {200, planRecord()});
            backend.setStandingAnswer("GET", balancePath, {200, balance(12.5)});
            backend.setStandingAnswer("POST", cancelPath, {200, R"({"canceled_at_period_end":true})"});
        }};
    }

protected:
    // Reuses the chat on screen, so only the first test that needs one has to start it.
    static ChatScreen* chat()
    {
        if (ChatScreen* shown = shownChatScreen())
            return shown;
        return startNewChat(QStringLiteral("Orchard"));
    }

    // The plan sheet, freshly opened from the model picker.
    static ManagePremiumSheet* reopenedPlanSheet()
    {
        // An open sheet still shows what it read earlier. It is closed, and its end awaited, so
        // that openPlanSheet cannot find the old one and a new sheet reads the backend's present
        // answers.
        if (ManagePremiumSheet* open = find<ManagePremiumSheet>()) {
            click(open->closeButton());
            if (!waitUntil([] { return !find<ManagePremiumSheet>(); })) {
                ADD_FAILURE() << "Close leaves the plan sheet open";
                return nullptr;
            }
        }
        ChatScreen* screen = chat();
        return screen ? openPlanSheet(screen) : nullptr;
    }
};

TEST_F(PlanSheetScreenTest, ManageInTheModelPickerOpensThePlanSheetWithTheSipsThePlanAndItsEndDate)
{
    ManagePremiumSheet* sheet = reopenedPlanSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->parentWidget(), find<SceneWindow>()) << "a sheet of the main window";
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    // 12.5 credits at 100 sips each. The refill of 2,000 in the next check is the plan's 20
    // credits per cycle at the same rate.
    EXPECT_EQ(sheet->sipsLabel()->text(), QStringLiteral("1,250 sips"));
    EXPECT_FALSE(sheet->balanceFailure()->isVisible());
    ASSERT_TRUE(waitUntil([&] {
        return sheet->balanceSubline()->text() == QStringLiteral("Refills to 2,000 sips on March 5, 2031.");
    })) << sheet->balanceSubline()->text().toStdString();
    const QStringList shown = shownLabelTexts(sheet);
    for (const QString& text :
        {QStringLiteral("remaining"), QStringLiteral("If You Stay Subscribed"), QStringLiteral("If You Unsubscribe"),
            QStringLiteral("Your sips keep refilling to 2,000 sips every time your subscription renews."),
            QStringLiteral("You keep Premium Models: Big Sol."),
            QStringLiteral("Premium Models and your subscription's sips last until March 5, 2031, then they're gone.")})
        EXPECT_TRUE(shown.contains(text)) << text.toStdString();
    EXPECT_FALSE(sheet->endedLabel()->isVisible());
    EXPECT_TRUE(sheet->unsubscribeButton()->isVisible());
    EXPECT_GE(app().backend().count("GET", subscriptionPath), 1);
}

TEST_F(PlanSheetScreenTest, AFailedBalanceShowsItsTextWithRefreshWhichShowsTheCountOnceTheRouteAnswers)
{
    // Set before the sheet opens, so that its very first read fails.
    app().backend().setStandingAnswer("GET", balancePath, {500, R"({"detail":"down"})"});
    ManagePremiumSheet* sheet = reopenedPlanSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->balanceFailure()->isVisible());
    EXPECT_EQ(sheet->balanceFailure()->text(), QStringLiteral("Your sips couldn't load. Try again."));
    EXPECT_TRUE(sheet->refreshButton()->isVisible());
    EXPECT_TRUE(sheet->refreshButton()->isEnabled());
    EXPECT_FALSE(sheet->sipsLabel()->isVisible());
    EXPECT_FALSE(sheet->balanceSpinner()->isVisible());

    app().backend().setStandingAnswer("GET", balancePath, {200, balance(3)});
    // Counted just before the click, so the last check can demand exactly one more read: Refresh
    // asks once and does not repeat.
    const int reads = app().backend().count("GET", balancePath);
    click(sheet->refreshButton());
    // Waits for the read to end as well as for the label, so the checks below do not meet a
    // half-updated sheet.
    ASSERT_TRUE(waitUntil([&] { return !sheet->isLoading() && sheet->sipsLabel()->isVisible(); }))
        << "Refresh brought no count";
    EXPECT_EQ(sheet->sipsLabel()->text(), QStringLiteral("300 sips"));
    EXPECT_FALSE(sheet->balanceFailure()->isVisible());
    EXPECT_FALSE(sheet->refreshButton()->isVisible());
    EXPECT_EQ(app().backend().count("GET", balancePath), reads + 1);
}

TEST_F(PlanSheetScreenTest, UnsubscribingAsksFirstThenPostsToTheBackendAndShowsThePlanEnding)
{
    ManagePremiumSheet* sheet = reopenedPlanSheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(sheet->unsubscribeButton()->isVisible());

    click(sheet->unsubscribeButton());
    QMessageBox* question = nullptr;
    // The condition also stores the question it finds, so the pointer is valid once the wait has
    // succeeded.
    ASSERT_TRUE(waitUntil([&] { return (question = sheet->confirmation()) && question->isVisible(); }))
        << "no question";
    EXPECT_EQ(question->text(), QStringLiteral("Unsubscribe from Premium?"));
    EXPECT_EQ(question->informativeText(),
        QStringLiteral("You won't be able to subscribe again, and top-ups are no longer available to purchase. "
                       "Premium Models and your subscription's sips last until March 5, 2031."));
    // Only checks that the button is offered; this first round takes the other one, to show that
    // declining sends no request.
    ASSERT_TRUE(questionButton(question, QStringLiteral("Unsubscribe")));
    click(questionButton(question, QStringLiteral("Stay Subscribed")));
    // The question may be gone or just hidden after an answer; both count as closed.
    ASSERT_TRUE(waitUntil([&] { return !sheet->confirmation() || !sheet->confirmation()->isVisible(); }));
    EXPECT_EQ(app().backend().count("POST", cancelPath), 0) << "staying subscribed sends nothing";
    EXPECT_TRUE(sheet->unsubscribeButton()->isVisible());

    // The backend's plan reads as cancelled from now on.
    app().backend().setStandingAnswer(
        "GET", subscriptionPath, {200, planRecord(QStringLiteral("2026-12-18T10:00:00Z"))});
    // Asked a second time, now to go through with it. The cancelled plan is already in place, so a
    // read after the POST sees it.
    click(sheet->unsubscribeButton());
    ASSERT_TRUE(waitUntil([&] { return (question = sheet->confirmation()) && question->isVisible(); }))
        << "no question";
    click(questionButton(question, QStringLiteral("Unsubscribe")));
    // Exactly one POST, and the sheet is done with it, before its texts are read.
    ASSERT_TRUE(waitUntil([&] { return app().backend().count("POST", cancelPath) == 1 && !sheet->isUnsubscribing(); }));
    EXPECT_TRUE(waitUntil([&] { return shownLabelTexts(sheet).contains(QStringLiteral("You've Unsubscribed")); }));
    // Collected only after the wait, since the sheet replaces its texts when the plan reads as
    // cancelled.
    const QStringList shown = shownLabelTexts(sheet);
    EXPECT_FALSE(shown.contains(QStringLiteral("If You Stay Subscribed")));
    EXPECT_EQ(sheet->balanceSubline()->text(), QStringLiteral("Your subscription ends on March 5, 2031."));
    EXPECT_FALSE(sheet->unsubscribeButton()->isVisible());
    EXPECT_FALSE(sheet->footnote()->isVisible()) << "no failure under the button";

    click(sheet->closeButton());
    EXPECT_TRUE(waitUntil([] { return !find<ManagePremiumSheet>(); })) << "Close leaves the sheet open";
}

// A signed-in window whose accounts sheet lists the licences of what the
// build links and ships.
class LicencePagesScreenTest : public ScreenTest<LicencePagesScreenTest> {
protected:
    // The accounts sheet's licence list, opened from the More menu's "Account".
    static LicensesView* openLicenceList()
    {
        auto* sheet = find<AccountsSheet>();
        if (!sheet) {
            // The sheet is assigned only when the menu entry could be picked; a failure of either
            // step returns none.
            if (!pickMoreMenuEntry(QStringLiteral("Account")) || !(sheet = waitFor<AccountsSheet>()))
                return nullptr;
        }
        // A list already in the sheet is kept, as the button that opens it lies on the page
        // beneath.
        if (!find<LicensesView>())
            click(sheet->licensesButton());
        auto* list = waitFor<LicensesView>();
        // The list can exist before the navigation has brought it to the top, and a click on a row
        // would then miss it.
        if (list && !waitUntil([&] { return sheet->navigation()->topPage() == list; }))
            ADD_FAILURE() << "the licence list is not on top";
        return list;
    }

    // The index in licenses() is also used as the row of the list widget, so both must keep the
    // same order. Gives -1 when no component has the name.
    static int rowNamed(LicensesView* list, const QString& name)
    {
        for (int row = 0; row < list->licenses().size(); ++row) {
            if (list->licenses()[row].name == name)
                return row;
        }
        return -1;
    }

    // The component's page opened by a click on its row; none (and a failed test) when it does not open.
    static LicenseTextView* openLicencePage(LicensesView* list, int row)
    {
        QListWidgetItem* item = list->list()->item(row);
        list->list()->scrollToItem(item);
        // The whole row must lie inside the viewport, because the click below goes to a point in
        // the viewport and would hit nothing if the row were scrolled out.
        if (!waitUntil([&] { return list->list()->viewport()->rect().contains(list->list()->visualItemRect(item)); })) {
            ADD_FAILURE() << "the row did not come into view";
            return nullptr;
        }
        click(list->list()->viewport(), list->list()->visualItemRect(item).center());
        LicenseTextView* page = nullptr;
        NavigationStack* stack = NavigationStack::of(list);
        // The cast gives null while the list is still the top page, so the wait goes on until the
        // licence page is there, visible and filled with text.
        if (!waitUntil([&] {
                page = qobject_cast<LicenseTextView*>(stack->topPage());
                return page && page->isVisible() && !page->paragraphs().isEmpty();
            })) {
            ADD_FAILURE() << "the row opened no licence page";
            return nullptr;
        }
        return page;
    }

    // Returns to the list, which has to be on top and visible before the next row can be clicked.
    static void goBack(LicenseTextView* page, LicensesView* list)
    {
        NavigationStack* stack = NavigationStack::of(page);
        click(stack->backButton());
        EXPECT_TRUE(waitUntil([&] { return stack->topPage() == list && list->isVisible(); }))
            << "Back stays on the page";
    }
};

TEST_F(LicencePagesScreenTest, LicencePagesShowTheInstalledCopyrightFilesAndTheCommonLicencesTheyName)
{
    // The component and the package whose copyright file holds its licence;
    // each file has " ." lines that stand for empty lines.
    const struct {
        const char* name;
        const char* package;
    } components[] = {{"Qt", "libqt6core6"}, {"libseccomp", "libseccomp2"}, {"libgit2", "libgit2-1.5"}};

    LicensesView* list = openLicenceList();
    ASSERT_TRUE(list);
    // Every row fits the sheet's width with all of its text, the longest licence names too.
    EXPECT_TRUE(waitUntil([&] { return rowsFitTheirList(list->list()); })) << "a row is wider than the list";
    EXPECT_FALSE(list->list()->horizontalScrollBar()->isVisible());
    for (QLabel* label : list->list()->viewport()->findChildren<QLabel*>())
        EXPECT_FALSE(isCut(label)) << label->text().toStdString();

    for (const auto& component : components) {
        SCOPED_TRACE(component.name);
        const QString package = QString::fromLatin1(component.package);
        const int row = rowNamed(list, QString::fromLatin1(component.name));
        ASSERT_GE(row, 0) << "no row";
        const QStringList rowTexts = shownLabelTexts(list->list()->itemWidget(list->list()->item(row)));
        EXPECT_EQ(rowTexts, (QStringList{QString::fromLatin1(component.name), installedLicenseOfAllFiles(package)}));

        LicenseTextView* page = openLicencePage(list, row);
        ASSERT_TRUE(page);
        EXPECT_EQ(NavigationItem::of(page)->title(), QString::fromLatin1(component.name));
        // Comparing words leaves out line breaks and spacing, so the page may wrap freely but must
        // keep every word in order. Where paragraphs break is therefore checked on its own further
        // down.
        const QStringList paragraphs = shownParagraphs(page->textView());
        // Word for word the installed texts: nothing invented, nothing lost.
        EXPECT_EQ(wordsOf(paragraphs.join(u'\n')), wordsOf(installedLicenseText(package)));
        // Each " ." line shows as the empty line it stands for.
        const QList<std::pair<QString, QString>> marks = linesAroundEmptyLineMarks(package);
        // With no such pairs the loop below would check nothing and the test would pass without
        // proof.
        ASSERT_FALSE(marks.isEmpty()) << "the copyright file has no \" .\" line between text lines";
        for (const auto& around : marks)
            EXPECT_TRUE(breaksParagraphBetween(paragraphs, around))
                << "no empty line between \"" << around.first.toStdString() << "\" and \""
                << around.second.toStdString() << '"';
        // The next component's row can be clicked only from the list, so each round ends there.
        goBack(page, list);
    }
}

} // namespace
} // namespace vosk::screens
