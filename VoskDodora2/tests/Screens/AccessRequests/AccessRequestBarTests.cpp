/*
 * Checks the access request bar as a live widget: what it shows for a request, how it lays out its
 * parts and what its buttons hand back. Most tests build a request with requestFor, show it in a
 * window of its own with showBar, then read the bar's children or click its buttons. Clicks end up
 * in one AnswerLog through the bar's callbacks, while a chosen folder goes to the application-wide
 * store. The fixture therefore makes its own store the shared one before a bar is built and takes
 * it out at the end.
 */
#include "Screens/AccessRequests/AccessRequestBar.h"

#include "Screens/AccessRequests/AccessRequestButtonRow.h"
#include "Screens/AccessRequests/AccessRequestIcon.h"
#include "Views/Controls/AccessibilityHidden.h"
#include "Views/Controls/ProjectIcon/ProjectIcon.h"
#include "Views/Controls/ProminentButton.h"
#include "Views/Controls/SymbolTile.h"
#include "Screens/Integrations/IntegrationIcon.h"
#include "Screens/Transcript/LineLimitedText.h"

#include "RunTask.h"
#include "Support/AccessRequestStoreFixture.h"
#include "Support/PinnedFont.h"
#include "Support/ScopedFlavor.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace vosk::testing {
namespace {

using Target = AccessRequestTarget;

// Every answer the bar hands on, in order: "allow", "deny" or "always".
struct AnswerLog {
    QStringList answers;

    // The returned callback holds a pointer to this log, so the log must stay in place and outlive
    // any bar that was given it.
    AccessRequestBar::OnAnswer onAnswer()
    {
        return [this](bool allow) { answers << (allow ? QStringLiteral("allow") : QStringLiteral("deny")); };
    }
    AccessRequestBar::OnAlwaysAllow onAlwaysAllow()
    {
        return [this] { answers << QStringLiteral("always"); };
    }
};

class AccessRequestBarTests : public AccessRequestStoreFixture {
protected:
    AccessRequestBarTests()
    {
        // The bar hands a chosen folder to the application's store.
        sharedStore = store.get();
        // The raw pointer had to be taken first, because the move gives the store away. Tests here
        // reach the store through sharedStore and must not go through store.
        AccessRequestStore::setSharedForTesting(std::move(store));
    }
    ~AccessRequestBarTests() override { AccessRequestStore::setSharedForTesting(nullptr); }

    // Each call makes a new id, so two calls for one target give different requests with the same
    // texts; a test may call it again just to learn the expected detail. Fields not set here keep
    // their defaults.
    AccessRequest requestFor(const Target& target, AccessRequest::Phase phase = AccessRequest::Phase::asking) const
    {
        AccessRequest request;
        request.id = QUuid::createUuid();
        request.chatID = gardenChat;
        request.target = target;
        request.chatProjectName = QStringLiteral("Garden");
        request.phase = phase;
        return request;
    }

    // The bar on screen in a window of that width, at the top of a column as
    // the chat screen places it.
    AccessRequestBar* showBar(const AccessRequest& request, int width = AccessRequestBar::maximumBarWidth)
    {
        // The vector owns each window until the test ends and the window owns the bar, so the
        // returned pointer stays valid and bars from earlier passes of a loop stay open too.
        auto& window = windows.emplace_back(std::make_unique<QWidget>());
        auto* column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        auto* bar = new AccessRequestBar(request, log.onAnswer(), log.onAlwaysAllow(), window.get());
        column->addWidget(bar);
        // The stretch takes up what is left of the 900 pixels of height, so the bar is not pulled
        // taller than its content.
        column->addStretch();
        window->resize(width, 900);
        window->show();
        // Activating settles the column now, and processEvents then runs what the nested widgets
        // have posted, so callers can measure geometry at once.
        column->activate();
        QCoreApplication::processEvents();
        return bar;
    }

    static QStringList titlesOf(const AccessRequestButtonRow& row)
    {
        QStringList titles;
        for (const QAbstractButton* button : row.buttons())
            titles << button->text();
        return titles;
    }

    static Target network() { return {Target::Network{QStringLiteral("To install packages.")}}; }
    static Target projectsFolder() { return {Target::ProjectsFolder{QStringLiteral("Weather")}}; }
    static Target integrationTool(const QString& summary)
    {
        return {Target::IntegrationTool{QStringLiteral("linear"), QStringLiteral("Linear"),
            QStringLiteral("create_issue"), QStringLiteral("create an issue"), summary}};
    }
    static Target project(const QString& id) { return {Target::Project{id, QStringLiteral("Orchard")}}; }

    // Members are destroyed from the last to the first: the windows with their bars go before the
    // log that the bars' callbacks point into, and before the font. Keep this order when adding
    // members.
    PinnedFont font;
    AnswerLog log;
    std::vector<std::unique_ptr<QWidget>> windows;
    AccessRequestStore* sharedStore = nullptr;
};

// Clicks the buttons of one bar in turn. The callbacks only write to the log and leave the request
// alone, so the row stays in place between clicks and the log ends up in button order: Don't
// Allow, Always Allow, Allow gives deny, always, allow.
TEST_F(AccessRequestBarTests, EachTargetOffersItsButtonsInOrderAndEachButtonGivesItsAnswer)
{
    const QStringList allowAlwaysDeny{"Don't Allow", "Always Allow", "Allow"};
    const QStringList allowDeny{"Don't Allow", "Allow"};
    const struct {
        const char* name;
        Target target;
        QStringList titles;
        QStringList answers;
    } cases[] = {
        {"project", project(QStringLiteral("P-1")), allowAlwaysDeny, {"deny", "always", "allow"}},
        {"integration tool", integrationTool(QStringLiteral("Files an issue.")), allowAlwaysDeny,
            {"deny", "always", "allow"}},
        {"folder write", folderWrite(), allowAlwaysDeny, {"deny", "always", "allow"}},
        {"command", {Target::Command{QStringLiteral("curl example.com"), QStringLiteral("To fetch.")}}, allowAlwaysDeny,
            {"deny", "always", "allow"}},
        {"network", network(), allowAlwaysDeny, {"deny", "always", "allow"}},
        {"repository", clone(), allowDeny, {"deny", "allow"}},
        {"run command", runCommand(), allowDeny, {"deny", "allow"}},
        {"project place",
            {Target::ProjectPlace{
                QStringLiteral("Weather"), QStringLiteral("/srv/w"), QStringLiteral("/srv/w"), false}},
            allowDeny, {"deny", "allow"}},
        {"add folder",
            {Target::AddFolder{QStringLiteral("Site"), QStringLiteral("/srv/site"), QStringLiteral("/srv/site")}},
            allowDeny, {"deny", "allow"}},
        // Choosing a folder answers through the store, not through the bar's callbacks.
        {"projects folder", projectsFolder(), {"Not Now", "Choose Folder…"}, {"deny"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        log.answers.clear();
        const auto bar = showBar(requestFor(test.target));
        ASSERT_TRUE(bar->buttonRow());
        EXPECT_EQ(titlesOf(*bar->buttonRow()), test.titles);
        const auto& buttons = bar->buttonRow()->buttons();
        // Compares two truth values, so it fails both for a plain last button and for a prominent
        // earlier one: of three buttons only index 2 gives 2 + 1 == 3.
        for (std::size_t index = 0; index < buttons.size(); ++index)
            EXPECT_EQ(qobject_cast<ProminentButton*>(buttons[index]) != nullptr, index + 1 == buttons.size())
                << "only the last is prominent";
        for (QAbstractButton* button : buttons)
            QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(log.answers, test.answers);
    }
}

// Covers both ways into the working phase: a bar that asked first and is switched by setRequest,
// and a bar built with a working request.
TEST_F(AccessRequestBarTests, AWorkingCloneShowsCloningWithoutButtonsAndTheSwitchReplacesTheButtons)
{
    AccessRequest request = requestFor(clone());
    const auto bar = showBar(request);
    ASSERT_TRUE(bar->buttonRow());

    request.phase = AccessRequest::Phase::working;
    bar->setRequest(request);
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar->buttonRow());
    ASSERT_TRUE(bar->progressRow());
    const auto labels = bar->progressRow()->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.front()->text(), QStringLiteral("Cloning…"));
    EXPECT_TRUE(bar->findChildren<QAbstractButton*>().isEmpty());
    EXPECT_EQ(bar->progressRow()->height(), AccessRequestBar::progressRowHeight);

    const auto working = showBar(requestFor(clone(), AccessRequest::Phase::working));
    EXPECT_FALSE(working->buttonRow());
    EXPECT_TRUE(working->findChildren<QAbstractButton*>().isEmpty());
}

// The two targets differ in picture and buttons: clone has the link symbol and two buttons,
// network has its own symbol and three. A part left over from the first question would therefore
// fail a check.
TEST_F(AccessRequestBarTests, ANewQuestionReplacesTheTextsThePictureAndTheButtons)
{
    const auto bar = showBar(requestFor(clone()));
    const AccessRequest next = requestFor(network());
    bar->setRequest(next);
    QCoreApplication::processEvents();

    EXPECT_EQ(bar->titleLabel()->text(), next.title());
    EXPECT_EQ(bar->detailText()->text(), next.detail());
    EXPECT_TRUE(bar->titleLabel()->isVisible());
    EXPECT_EQ(qobject_cast<SymbolTile*>(bar->icon()->picture())->symbolName(), QStringLiteral("network"));
    ASSERT_TRUE(bar->buttonRow());
    EXPECT_EQ(titlesOf(*bar->buttonRow()), (QStringList{"Don't Allow", "Always Allow", "Allow"}));
    EXPECT_EQ(bar->accessibleName(), next.title() + QStringLiteral(", ") + next.detail());
}

// The same request at two widths: 170 pixels is too narrow for three titles side by side, the
// maximum width is enough. Stacked buttons fill the width one below the other; a row puts them at
// y 0 with the spacing between them.
TEST_F(AccessRequestBarTests, ButtonsStackWhenTheCardIsNarrowAndShareOneRowWhenWide)
{
    const auto narrow = showBar(requestFor(network()), 170);
    const auto wide = showBar(requestFor(network()));
    const auto& stacked = narrow->buttonRow()->buttons();
    const auto& row = wide->buttonRow()->buttons();
    const int narrowWidth = narrow->buttonRow()->width();
    const int wideWidth = wide->buttonRow()->width();

    for (std::size_t index = 0; index < stacked.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(stacked[index]->geometry(),
            QRect(0, int(index) * (AccessRequestButtonRow::buttonHeight + AccessRequestButtonRow::spacing), narrowWidth,
                AccessRequestButtonRow::buttonHeight));
        EXPECT_EQ(row[index]->y(), 0);
        EXPECT_EQ(row[index]->height(), AccessRequestButtonRow::buttonHeight);
        EXPECT_GE(row[index]->width(), row[index]->fontMetrics().horizontalAdvance(row[index]->text()));
        if (index > 0) {
            // QRect::right() is x + width - 1, so adding 1 gives the first pixel after the
            // previous button; the gap is counted from there.
            EXPECT_EQ(row[index]->x(), row[index - 1]->geometry().right() + 1 + AccessRequestButtonRow::spacing);
        }
    }
    EXPECT_EQ(row.back()->geometry().right() + 1, wideWidth) << "the row fills the card";
    EXPECT_EQ(
        narrow->buttonRow()->height(), 3 * AccessRequestButtonRow::buttonHeight + 2 * AccessRequestButtonRow::spacing);
}

// The last argument of shareRow is the gap. In the first case 200 less two gaps of 10 leaves 180,
// or 60 each, which is enough for every title. In the second 200 remain, and an even 66 is too
// little for 120: that button keeps 120 and the others split 80. In the third 151 remain, so 100
// stays and the other gets 51. A single button has no gap and takes all 300.
TEST(AccessRequestButtonRowTests, ARowGivesEvenSharesButNeverLessThanATitleNeeds)
{
    const struct {
        std::vector<int> natural;
        int width;
        std::vector<int> shared;
    } cases[] = {
        {{50, 60, 40}, 200, {60, 60, 60}},
        {{120, 30, 30}, 220, {120, 40, 40}},
        {{100, 50}, 161, {100, 51}},
        {{70}, 300, {300}},
    };
    for (const auto& test : cases)
        EXPECT_EQ(AccessRequestButtonRow::shareRow(test.natural, test.width, 10), test.shared);
}

TEST_F(AccessRequestBarTests, AnIntegrationToolExplanationStopsAtTwoLinesOthersShowInFull)
{
    const QString longText = QStringLiteral("This tool reads every issue of the team, ").repeated(12);
    const struct {
        const char* name;
        Target target;
        bool isCut;
    } cases[] = {
        {"integration tool", integrationTool(longText), true},
        {"command", {Target::Command{QStringLiteral("make deploy"), longText}}, false},
        {"network", {Target::Network{longText}}, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const auto bar = showBar(requestFor(test.target), 400);
        const LineLimitedText* detail = bar->detailText();
        // Cutting affects only what is drawn: text() still returns the whole explanation.
        EXPECT_EQ(detail->text(), requestFor(test.target).detail());
        EXPECT_EQ(detail->isCut(detail->width()), test.isCut);
        const int lines = int(detail->shownLines(detail->width()).size());
        if (test.isCut) {
            EXPECT_EQ(lines, 2);
        } else {
            EXPECT_GT(lines, 2);
        }
        EXPECT_EQ(detail->height(), detail->heightForWidth(detail->width())) << "the card makes room for every line";
    }
}

TEST_F(AccessRequestBarTests, ThePictureFollowsTheTargetAndIsHiddenFromAssistiveTechnology)
{
    const QString gardenID = garden()->id();
    const auto listed = showBar(requestFor(project(gardenID)));
    const auto* icon = qobject_cast<ProjectIcon*>(listed->icon()->picture());
    ASSERT_TRUE(icon) << "a project in the list shows its own icon";
    EXPECT_EQ(icon->project()->id(), gardenID);
    EXPECT_EQ(icon->tileSize(), AccessRequestIcon::side);
    EXPECT_EQ(icon->cornerRadius(), 9);
    EXPECT_FALSE(icon->isRunning());

    // A project whose id is not in the list falls back to the folder tile, the same symbol a
    // folder write has.
    const struct {
        const char* name;
        Target target;
        QString symbol;
    } tiles[] = {
        {"project gone from the list", project(QStringLiteral("no-such-project")), "folder"},
        {"repository", clone(), "link"},
        {"folder write", folderWrite(), "folder"},
        {"run command", runCommand(), "terminal"},
        {"network", network(), "network"},
        {"projects folder", projectsFolder(), "folder.badge.questionmark"},
    };
    for (const auto& test : tiles) {
        SCOPED_TRACE(test.name);
        const auto bar = showBar(requestFor(test.target));
        const auto* tile = qobject_cast<SymbolTile*>(bar->icon()->picture());
        ASSERT_TRUE(tile);
        EXPECT_EQ(tile->symbolName(), test.symbol);
        EXPECT_EQ(tile->size(), QSize(AccessRequestIcon::side, AccessRequestIcon::side));
    }

    const auto integration = showBar(requestFor(integrationTool(QStringLiteral("Files an issue."))));
    const auto* integrationIcon = qobject_cast<IntegrationIcon*>(integration->icon()->picture());
    ASSERT_TRUE(integrationIcon);
    EXPECT_EQ(integrationIcon->source(), IntegrationIcon::Source(QStringLiteral("linear")));

    const AccessRequest request = requestFor(network());
    const auto bar = showBar(request);
    EXPECT_EQ(bar->accessibleName(), request.title() + QStringLiteral(", ") + request.detail());
    // The bar's accessible name already carries title and detail, so the picture is hidden; the
    // buttons must stay reachable.
    EXPECT_TRUE(isHiddenFromAccessibility(bar->icon()));
    EXPECT_FALSE(isHiddenFromAccessibility(bar->buttonRow()->buttons().front()));
}

TEST_F(AccessRequestBarTests, TheClassicFlavourDrawsThePromptButtonBlackInLightAndWhiteInDark)
{
    ScopedFlavor classic(NoltFlavor::classic);
    const struct {
        const char* name;
        QColor window;
        QColor text;
        QColor fill;
    } schemes[] = {
        {"light", Qt::white, Qt::black, Qt::black},
        {"dark", QColor(30, 30, 30), Qt::white, Qt::white},
    };
    for (const auto& scheme : schemes) {
        SCOPED_TRACE(scheme.name);
        const auto bar = showBar(requestFor(network()));
        // The colours go on the bar, not on the application: child widgets inherit a parent's
        // palette, so the Allow button takes its scheme from here.
        QPalette palette = bar->palette();
        palette.setColor(QPalette::Window, scheme.window);
        palette.setColor(QPalette::WindowText, scheme.text);
        bar->setPalette(palette);
        QAbstractButton* allow = bar->buttonRow()->buttons().back();
        // grab() paints the button at once, so the event loop need not run after the palette
        // change.
        const QImage picture = allow->grab().toImage();
        // Above the title, in the middle of the capsule.
        EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 8).rgb(), scheme.fill.rgb());
    }
}

// The bar shows the store's own pending request rather than one from requestFor, because the
// chosen folder has to answer the coroutine that is waiting in the store.
TEST_F(AccessRequestBarTests, CancellingTheFolderChooserLeavesTheRequestAndAChosenFolderAnswersIt)
{
    QTemporaryDir projectsHome;
    QCoro::Task<QString> asking = sharedStore->askForProjectsFolder(QStringLiteral("Weather"), gardenChat, {});
    settle();
    ASSERT_TRUE(sharedStore->request(gardenChat));
    const auto bar = showBar(*sharedStore->request(gardenChat));
    QAbstractButton* choose = bar->buttonRow()->buttons().back();

    QTest::mouseClick(choose, Qt::LeftButton);
    ASSERT_TRUE(bar->isChoosingFolder());
    EXPECT_EQ(bar->folderDialog()->fileMode(), QFileDialog::Directory);
    bar->folderDialog()->reject();
    settle();
    EXPECT_FALSE(bar->isChoosingFolder());
    ASSERT_TRUE(sharedStore->request(gardenChat)) << "still pending";
    EXPECT_EQ(sharedStore->request(gardenChat)->phase, AccessRequest::Phase::asking);
    EXPECT_TRUE(bar->buttonRow());
    EXPECT_TRUE(log.answers.isEmpty());

    QTest::mouseClick(choose, Qt::LeftButton);
    ASSERT_TRUE(bar->isChoosingFolder());
    // No entry is selected in the dialog, so in Directory mode accepting takes the folder it
    // stands in.
    bar->folderDialog()->setDirectory(projectsHome.path());
    // accept() is protected in QFileDialog and public in QDialog. The call through the base is
    // virtual and still runs the file dialog's version.
    static_cast<QDialog*>(bar->folderDialog())->accept();
    EXPECT_EQ(testsupport::runTask(std::move(asking)), projectsHome.path());
    EXPECT_FALSE(sharedStore->request(gardenChat));
    EXPECT_TRUE(log.answers.isEmpty());
}

} // namespace
} // namespace vosk::testing
