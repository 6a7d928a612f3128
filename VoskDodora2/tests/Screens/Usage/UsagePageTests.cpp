/*
 * Feeds UsagePage fixed snapshots of a plan chat or an allowance chat and compares the rows, bars
 * and buttons it builds. The page gets its time from a callback that returns pageNow, so
 * countdowns and reset texts do not depend on when the tests run. Helpers collect only children
 * visible within the page, which matters because widgets of a replaced layout can still exist for
 * a while. Clicks reach the fixture through the two actions, which count them.
 */
#include "Screens/Usage/UsagePage.h"

#include "Support/PinnedFont.h"
#include "Screens/Usage/UsageBar.h"

#include <QLabel>
#include <QPushButton>
#include <QTimeZone>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using duzudevi::AIProvider;
using duzudevi::ChatGPTAccount;
using duzudevi::ChatGPTUsage;
using vosk::ModelLimit;
using vosk::SipsBalance;
using vosk::UsageBar;
using vosk::UsagePage;
using vosk::UsageRingState;

namespace {

// Wednesday 2026-12-16, 10:00 UTC.
const QDateTime pageNow(QDate(2026, 12, 16), QTime(10, 0), QTimeZone::utc());

// Leaves authMode at its default, with which the page shows the plan section. No usage is set, so
// each test adds the windows, error or loading flag it needs.
UsageRingState signedInPlanChat()
{
    UsageRingState state;
    state.provider = AIProvider::openAI;
    state.account = ChatGPTAccount{QStringLiteral("account-1"), QStringLiteral("person@example.com"), QStringLiteral("plus")};
    state.knownContextWindow = 272'000;
    return state;
}

// The tiers are chosen to differ between the two lists: \"unlisted\" is only in the balance and
// \"missing\" only in the catalogue, so neither may get a row. The catalogue puts \"spent\" before
// \"fast\", which fixes the expected row order, and the markup in one name shows whether names are
// displayed literally.
UsageRingState allowanceChat()
{
    UsageRingState state;
    state.provider = AIProvider::freeModels;
    state.knownContextWindow = 100'000;
    SipsBalance balance;
    balance.sips = 80;
    balance.dailySips = 100;
    // 3 hours and 12 minutes after pageNow, the source of the \"3h 12m\" countdown expected later.
    balance.nextRefill = pageNow.addSecs(3 * 3600 + 12 * 60);
    // The pair is the daily allowance followed by what is left of it. This tier has 95 of 100
    // left, more than the 80 sips left overall, so the overall figure has to cap it.
    balance.limits.insert(QStringLiteral("fast"), {100, 95});
    balance.limits.insert(QStringLiteral("spent"), {0, 0});
    balance.limits.insert(QStringLiteral("unlisted"), {100, 50});
    state.balance = balance;
    state.catalogueLimits = {{QStringLiteral("spent"), QStringLiteral("Spent <b>x</b>")},
                             {QStringLiteral("fast"), QStringLiteral("Fast")},
                             {QStringLiteral("missing"), QStringLiteral("Missing")}};
    return state;
}

// Visibility is judged relative to the page, so the result does not depend on whether the page's
// own window is on screen. Empty labels are dropped.
QStringList texts(const QWidget& page)
{
    QStringList shown;
    for (const QLabel* label : page.findChildren<QLabel*>()) {
        if (label->isVisibleTo(&page) && !label->text().isEmpty())
            shown << label->text();
    }
    return shown;
}

// Finds children of type T that are visible within the page. Leaving out the name accepts all
// object names. Hidden leftovers of an earlier layout are skipped, which a plain findChild would
// not do.
template<class T>
QList<T*> shownChildren(const QWidget& page, const QString& name = {})
{
    QList<T*> shown;
    for (T* child : page.findChildren<T*>(name)) {
        if (child->isVisibleTo(&page))
            shown << child;
    }
    return shown;
}

class UsagePageTest : public ::testing::Test {
protected:
    // Takes the state by value, so a test can go on changing its own copy and build another page
    // from it.
    std::unique_ptr<UsagePage> page(UsageRingState state)
    {
        UsagePage::Actions actions;
        actions.openContext = [this] { ++contextOpened; };
        actions.refresh = [this] { ++refreshed; };
        auto made = std::make_unique<UsagePage>(std::move(state), std::move(actions), [] { return pageNow; });
        // heightForWidth gives -1 when the layout has no height that depends on width; the size
        // hint is used then, so the page never gets a negative height.
        made->resize(320, made->heightForWidth(320) > 0 ? made->heightForWidth(320) : made->sizeHint().height());
        made->show();
        return made;
    }

    vosk::testing::PinnedFont font;
    int contextOpened = 0;
    int refreshed = 0;
};

} // namespace

TEST_F(UsagePageTest, ThePlanSectionListsItsWindowsWithResetTimesAndRedBarsAboveNinetyPercent)
{
    UsageRingState state = signedInPlanChat();
    ChatGPTUsage usage;
    // Reset times are seconds since the epoch. The first is 3,660 seconds ahead, giving 1 hr 1
    // min; the second passed 10 seconds ago and is shown as 0 min, not as a negative time. The
    // window lengths of 5 × 3600 and 7 × 86400 seconds select the titles \"5-hour limit\" and
    // \"Weekly limit\", and 95.5 is rounded up to 96%.
    const double nowSeconds = double(pageNow.toSecsSinceEpoch());
    usage.rateLimit = ChatGPTUsage::Limits{ChatGPTUsage::Window{95.5, 5 * 3600, nowSeconds + 3660},
                                           ChatGPTUsage::Window{90, 7 * 86400, nowSeconds - 10}};
    state.usage = usage;
    state.usageUpdatedAt = duzudevi::Date::fromDateTime(pageNow.addSecs(-120));
    const auto shown = page(state);

    const QStringList labels = texts(*shown);
    for (const char* expected : {"Plan usage limits · Plus", "5-hour limit", "Resets in 1 hr 1 min", "96%",
                                 "Weekly limit", "Resets in 0 min", "90%"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(expected))) << expected << " in " << labels.join(" | ").toStdString();
    // The time after \"Updated \" is not compared, only that exactly one label contains the word.
    EXPECT_TRUE(labels.filter(QStringLiteral("Updated ")).size() == 1);
    const QList<UsageBar*> bars = shownChildren<UsageBar>(*shown);
    ASSERT_EQ(bars.size(), 2);
    // The limit is strict: 95.5% alarms, 90% does not. The bar keeps the unrounded 0.955 although
    // the label says 96%.
    EXPECT_TRUE(bars[0]->isAlarming());
    EXPECT_DOUBLE_EQ(bars[0]->value(), 0.955) << "a window's bar fills with the share used";
    EXPECT_FALSE(bars[1]->isAlarming()) << "exactly 90% stays in the secondary colour";

    auto* refresh = shown->findChild<QPushButton*>(QStringLiteral("refreshButton"));
    ASSERT_TRUE(refresh);
    EXPECT_EQ(refresh->text(), QStringLiteral("Refresh"));
    EXPECT_TRUE(refresh->isEnabled());
    QTest::mouseClick(refresh, Qt::LeftButton);
    EXPECT_EQ(refreshed, 1);
}

TEST_F(UsagePageTest, WithoutWindowsThePlanSectionSaysWhyAndRefreshWaitsForARunningRead)
{
    struct Case {
        const char* name;
        std::optional<QString> error;
        bool loading;
        const char* note;
        const char* button;
    };
    // An error text takes precedence over the loading note, so a retry keeps the reason on screen
    // while the button alone tells that a read is running. The last row has neither error nor read
    // and gets the general explanation.
    const Case cases[] = {
        {"loading", std::nullopt, true, "Loading…", "Refreshing…"},
        {"failed, reading again", QStringLiteral("Usage is temporarily unavailable. Try refreshing."), true,
         "Usage is temporarily unavailable. Try refreshing.", "Refreshing…"},
        {"failed", QStringLiteral("<i>down</i>"), false, "<i>down</i>", "Refresh"},
        {"no windows", std::nullopt, false, "OpenAI has not reported usage limits for this account.", "Refresh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UsageRingState state = signedInPlanChat();
        // A usage value without a rate limit: an answer exists, but it holds no windows to list.
        state.usage = ChatGPTUsage{};
        state.usageError = c.error;
        state.isLoadingUsage = c.loading;
        const auto shown = page(state);
        auto* note = shown->findChild<QLabel*>(QStringLiteral("planStatus"));
        ASSERT_TRUE(note);
        EXPECT_EQ(note->text(), QString::fromUtf8(c.note));
        // Error text comes from outside the page, so it must be shown as typed; with automatic
        // format detection the <i> row would be rendered as italics.
        EXPECT_EQ(note->textFormat(), Qt::PlainText);
        auto* refresh = shown->findChild<QPushButton*>(QStringLiteral("refreshButton"));
        EXPECT_EQ(refresh->text(), QString::fromUtf8(c.button));
        EXPECT_EQ(refresh->isEnabled(), !c.loading);
        EXPECT_FALSE(shown->findChild<QLabel*>(QStringLiteral("updatedAt")));
    }
}

TEST_F(UsagePageTest, TheAllowanceSectionShowsTheOverallShareAndTheCatalogueTiersTheBalanceLists)
{
    const auto shown = page(allowanceChat());
    // Rows come in a fixed order: the overall allowance first, then the tiers in catalogue order.
    // The bars below are checked by index against the same order.
    const QList<QWidget*> rows = shownChildren<QWidget>(*shown, QStringLiteral("allowanceRow"));
    QStringList names;
    for (const QWidget* row : rows)
        names << row->accessibleName();
    EXPECT_EQ(names, (QStringList{QStringLiteral("All Models overall allowance, 80% left"),
                                  QStringLiteral("Spent <b>x</b> Models allowance, 0% left"),
                                  QStringLiteral("Fast Models allowance, 80% left")}));
    const QList<UsageBar*> bars = shownChildren<UsageBar>(*shown);
    ASSERT_EQ(bars.size(), 3);
    EXPECT_DOUBLE_EQ(bars[0]->value(), 0.8) << "an allowance bar shows the share left";
    EXPECT_FALSE(bars[0]->isAlarming());
    EXPECT_DOUBLE_EQ(bars[1]->value(), 0) << "a tier without a daily allowance has nothing left";
    EXPECT_TRUE(bars[1]->isAlarming());
    // The tier itself has 95 left, but only 80 sips remain in total, so the share is min(95, 80) /
    // 100 = 0.8.
    EXPECT_DOUBLE_EQ(bars[2]->value(), 0.8) << "no more than the sips left in all";
    EXPECT_TRUE(texts(*shown).contains(QStringLiteral("Spent <b>x</b> Models allowance"))) << "a tier's name is plain text";

    auto* reset = shown->findChild<QLabel*>(QStringLiteral("resetLine"));
    ASSERT_TRUE(reset);
    // The full text is compared with the balance's own formatting for the same moment, and then
    // the countdown is checked literally, so an error shared by both sides would still show there.
    EXPECT_EQ(reset->text(), shown->state().balance->resetTextWithCountdown(pageNow));
    EXPECT_TRUE(reset->text().endsWith(QStringLiteral(" (in 3h 12m)"))) << reset->text().toStdString();
}

TEST_F(UsagePageTest, TheContextRowLeadsToTheContextPageOnceTheContextIsMeasured)
{
    UsageRingState state = allowanceChat();
    // 42,000 of the 100,000-token window gives the 42% expected below.
    state.contextTokens = 42'000;
    const auto shown = page(state);
    auto* row = shown->findChild<QPushButton*>(QStringLiteral("contextRow"));
    ASSERT_TRUE(row);
    EXPECT_TRUE(texts(*shown).contains(QStringLiteral("Context window")));
    EXPECT_TRUE(texts(*shown).contains(QStringLiteral("42%")));
    EXPECT_EQ(row->accessibleDescription(), QStringLiteral("Shows the context window and Compact Now"));
    EXPECT_GE(row->height(), 28);
    // Clicks 4 pixels from the right edge, far from the title, to show that the whole row reacts
    // and not just its text.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() - 4, row->height() / 2));
    EXPECT_EQ(contextOpened, 1);

    // Zero tokens and no measurement both leave the row out. The page already shown holds its own
    // copy and is not affected.
    state.contextTokens = 0;
    EXPECT_FALSE(page(state)->findChild<QPushButton*>(QStringLiteral("contextRow")));
    state.contextTokens.reset();
    EXPECT_FALSE(page(state)->findChild<QPushButton*>(QStringLiteral("contextRow")));
}

TEST_F(UsagePageTest, ANewSnapshotRebuildsThePageAndTheSameOneChangesNothing)
{
    UsageRingState state = signedInPlanChat();
    state.isLoadingUsage = true;
    const auto shown = page(state);
    // A QPointer turns null when its object is destroyed, so it can later tell whether the old
    // button is really gone.
    QPointer<QPushButton> before = shown->findChild<QPushButton*>(QStringLiteral("refreshButton"));
    shown->setState(state);
    // An equal snapshot must keep the same button object, not just one that looks alike. value(0)
    // gives null for an empty list, so a missing button fails the comparison instead of reading
    // out of range.
    EXPECT_EQ(shownChildren<QPushButton>(*shown, QStringLiteral("refreshButton")).value(0), before.data());

    state.isLoadingUsage = false;
    shown->setState(state);
    // At this point the replaced button may still exist, waiting for its deletion, so only visible
    // buttons are counted and exactly one is expected.
    const auto refresh = shownChildren<QPushButton>(*shown, QStringLiteral("refreshButton"));
    ASSERT_EQ(refresh.size(), 1);
    EXPECT_TRUE(refresh[0]->isEnabled());
    // Deletion through deleteLater waits for an event loop, which the test does not run, so the
    // deferred deletes are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(before) << "the old page is gone after the turn";
}
