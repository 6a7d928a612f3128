#include "ScreenHarness/RepositoryDriving.h"
#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/Screenshot.h"
#include "ScreenHarness/SidebarEditing.h"
#include "ScreenHarness/WindowLayoutDriving.h"

#include "AppShell/SceneWindow.h"
#include "AppShell/WindowFrames.h"
#include "Core/Browser/BrowserAddressText.h"
#include "Core/Browser/BrowserSessions.h"
#include "Core/Browser/WebPageSession.h"
#include "Core/Publishing/PublishModel.h"
#include "Core/Publishing/PublishModels.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Screens/Browser/BrowserAddressBar.h"
#include "Screens/Browser/AddressBarButton.h"
#include "Screens/Browser/BrowserAddressField.h"
#include "Screens/Publishing/PreviewRunSheet.h"
#include "Screens/Publishing/PublishSteps.h"
#include "Screens/Publishing/SheetActionButton.h"
#include "Screens/Publishing/SheetCloseButton.h"
#include "Views/Controls/ColumnDivider.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/WorkspaceRuntime/RuntimeColumn.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include "LoopbackHttpServer.h"

#include <QAccessible>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QToolButton>
#include <QWebEngineView>

namespace vosk::screens {
namespace {

// A wide window over the project "Meadow", whose two web repositories are
// "site", a static site the app serves itself on loopback, and "api",
// which nothing says how to start.
class WebRunEngineScreenTest : public ScreenTest<WebRunEngineScreenTest> {
public:
    static inline const QString meadowID = QStringLiteral("5EED0000-0000-4000-8000-0000000000E1");
    static inline const QString chatID = QStringLiteral("meadow-paths");

    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            writeProjectWithChats(session, QStringLiteral("Meadow"), meadowID, {{chatID, QStringLiteral("Paths"), 300}});
            const QString folder = QDir(session.makeProjectFolder(QStringLiteral("Meadow"))).absolutePath();
            for (const QString& repository : {QStringLiteral("site"), QStringLiteral("api")}) {
                QDir(folder).mkpath(repository);
                writeFile(folder + u'/' + repository + QStringLiteral("/README.md"), "meadow\n");
                git(folder + u'/' + repository, {"init", "-q", "-b", "main"});
            }
            writeFile(folder + QStringLiteral("/site/index.html"),
                      "<!doctype html><title>Meadow paths</title><h1>Paths through the meadow</h1>\n");
            session.scriptTextAnswer(QStringLiteral("It is up."));
        }};
    }

protected:
    // Both repositories recorded as web apps, as the project's settings
    // record them; the workspace's refresh finds them runnable.
    static ProjectWorkspaceView* shownWorkspace()
    {
        const QString folder = QDir(app().makeProjectFolder(QStringLiteral("Meadow"))).absolutePath();
        for (const QString& repository : {QStringLiteral("site"), QStringLiteral("api")})
            RunConfigurationStore::setRepoType(RepoType::webApp, repository, folder);
        ProjectWorkspaceView* workspace = nullptr;
        const bool shown = waitUntil([&] {
            auto* sidebar = find<ProjectRowsNavigationView>();
            ProjectActiveChatView* view = sidebar ? sidebar->detailColumn()->chatView() : nullptr;
            workspace = view && view->isVisible() ? view->workspace() : nullptr;
            return workspace && workspace->state().chatID() == chatID
                && workspace->state().runnableRepositories().size() == 2;
        });
        if (!shown)
            ADD_FAILURE() << "no workspace of the chat with both repositories shows";
        return shown ? workspace : nullptr;
    }

    // Picks the repository from the bar's Run menu, as the person does.
    static bool runFromTheBar(ProjectWorkspaceView* workspace, const QString& repository)
    {
        QAction* entry = nullptr;
        const bool offered = waitUntil([&] {
            QWidget* bar = workspace->navigationStack() ? workspace->navigationStack()->bar() : nullptr;
            for (auto* button : bar ? bar->findChildren<VoskToolbarIconButton*>() : QList<VoskToolbarIconButton*>()) {
                if (!button->isVisible() || button->fields().title != u"Run" || !button->menu())
                    continue;
                for (QAction* action : button->menu()->actions())
                    if (action->text().contains(repository))
                        entry = action;
            }
            return entry != nullptr;
        });
        if (offered)
            entry->trigger();
        return offered;
    }

    // The run's page in the side column, once the bar's Run of the site loaded it.
    static WebPageSession* runSiteInTheColumn(ProjectWorkspaceView* workspace)
    {
        if (!runFromTheBar(workspace, QStringLiteral("site")))
            return nullptr;
        WebPageSession* page = nullptr;
        const bool loaded = waitUntil([&] {
            page = BrowserSessions::shared().session(chatID);
            return page && page->url() && page->url()->host() == u"localhost" && page->title() == u"Meadow paths"
                && qobject_cast<RuntimeColumn*>(workspace->sideColumnContent()) != nullptr;
        });
        if (!loaded)
            ADD_FAILURE() << "the run's page did not load in the side column";
        return loaded ? page : nullptr;
    }

    // Chooses the entry of the column toolbar's More menu as a person does:
    // the button pressed, the menu it opens, the entry clicked in it.
    static bool chooseFromMore(ProjectWorkspaceView* workspace, const QString& entry)
    {
        VoskToolbarIconButton* more = nullptr;
        const bool shown = waitUntil([&] {
            QWidget* column = workspace->sideColumnContent();
            for (auto* button : column ? column->findChildren<VoskToolbarIconButton*>() : QList<VoskToolbarIconButton*>())
                if (button->isVisible() && button->fields().title == u"More")
                    more = button;
            return more != nullptr;
        });
        if (!shown) {
            ADD_FAILURE() << "the column's toolbar shows no More";
            return false;
        }
        // The menu holds the press until it closes: the entry is chosen meanwhile.
        bool chosen = false;
        QTimer::singleShot(0, more, [&] { chosen = chooseMenuEntry(entry); });
        click(more);
        return waitUntil([&] { return chosen; });
    }

    static PreviewRunSheet* shownPreviewSheet()
    {
        PreviewRunSheet* sheet = nullptr;
        waitUntil([&] {
            sheet = nullptr;
            for (PreviewRunSheet* shown : findAll<PreviewRunSheet>())
                if (shown->isVisible())
                    sheet = shown;
            return sheet != nullptr;
        });
        return sheet;
    }

    static ScopedRepository siteRepository(ProjectWorkspaceView* workspace)
    {
        for (const ScopedRepository& repository : workspace->state().runnableRepositories())
            if (repository.key == u"site")
                return repository;
        ADD_FAILURE() << "the workspace does not reach the site";
        return {};
    }

    // Text of the palette's colour drawn inside the label.
    static int drawnTextPixels(QLabel* label)
    {
        return Screenshot::of(label).countNear(label, label->rect(), label->palette().color(QPalette::WindowText), 60);
    }
};

TEST_F(WebRunEngineScreenTest, ARepositoryWithNothingToStartAsksTheAgentInTheExactWords)
{
    ASSERT_TRUE(openChatRow(chatID));
    ProjectWorkspaceView* workspace = shownWorkspace();
    ASSERT_TRUE(workspace);
    const qsizetype before = app().modelRequests().size();

    ASSERT_TRUE(runFromTheBar(workspace, QStringLiteral("api")));

    ASSERT_TRUE(waitUntil([&] { return app().modelRequests().size() > before; })) << "no prompt reached the model";
    const QByteArray body = app().modelRequests().at(before).body;
    const QString prompt = QStringLiteral(
        "Run api. Nothing says how to start it yet, so work that out, write it to .tarnwick/launch.json and start it "
        "with run_app. Fix only what stops it from starting, and stop as soon as it is up.");
    EXPECT_TRUE(body.contains(prompt.toUtf8())) << body.left(2000).toStdString();
    EXPECT_FALSE(workspace->state().isBrowserOverlayPresented()) << "nothing is up to show";
}

TEST_F(WebRunEngineScreenTest, RunningTheStaticSiteOpensItsPageInTheSideColumn)
{
    if (!BrowserSessions::shared().canMakeSessions())
        GTEST_SKIP() << "no web engine runs for this user";
    ASSERT_TRUE(openChatRow(chatID));
    ProjectWorkspaceView* workspace = shownWorkspace();
    ASSERT_TRUE(workspace);
    ASSERT_TRUE(workspace->state().isSideBySide());

    ASSERT_TRUE(runFromTheBar(workspace, QStringLiteral("site")));

    WebPageSession* page = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        page = BrowserSessions::shared().session(chatID);
        return page && page->url() && page->url()->host() == u"localhost" && page->title() == u"Meadow paths";
    })) << "the run's page did not load";
    EXPECT_TRUE(workspace->state().isBrowserOverlayPresented());
    EXPECT_TRUE(waitUntil([&] { return qobject_cast<RuntimeColumn*>(workspace->sideColumnContent()) != nullptr; }))
        << "the page is not in the side column";

    // The page ends while the application still runs, as the app's quit ends it.
    BrowserSessions::shared().endSession(chatID);
    EXPECT_TRUE(waitUntil([&] { return workspace->sideColumnContent() == nullptr; }))
        << "the column stays without a page";
}

// An assistive technology asks about whatever takes the focus, here the
// page's own objects, some of whose classes carry no run-time type
// information; asking must not reach into them as our own widgets.
TEST_F(WebRunEngineScreenTest, AssistiveTechnologyAsksAboutTheFocusedPage)
{
    if (!BrowserSessions::shared().canMakeSessions())
        GTEST_SKIP() << "no web engine runs for this user";
    ASSERT_TRUE(openChatRow(chatID));
    ProjectWorkspaceView* workspace = shownWorkspace();
    ASSERT_TRUE(workspace);
    ASSERT_TRUE(runFromTheBar(workspace, QStringLiteral("site")));
    QWebEngineView* view = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        WebPageSession* page = BrowserSessions::shared().session(chatID);
        const QList<QWebEngineView*> views = workspace->findChildren<QWebEngineView*>();
        view = views.isEmpty() ? nullptr : views.first();
        return page && page->title() == u"Meadow paths" && view && view->isVisible();
    })) << "the run's page did not show";

    ASSERT_TRUE(activate(view));
    view->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(waitUntil([&] { return view->hasFocus() || (view->focusProxy() && view->focusProxy()->hasFocus()); }))
        << "the page did not take the focus";
    QObject* focused = QGuiApplication::focusObject();
    ASSERT_TRUE(focused);
    EXPECT_NE(QAccessible::queryAccessibleInterface(focused), nullptr);
    for (QObject* part : view->findChildren<QObject*>())
        QAccessible::queryAccessibleInterface(part);
    EXPECT_NE(QAccessible::queryAccessibleInterface(view), nullptr);

    BrowserSessions::shared().endSession(chatID);
    EXPECT_TRUE(waitUntil([&] { return workspace->sideColumnContent() == nullptr; }));
}

// The compact address bar in the toolbar of the column that shows the page.
BrowserAddressBar* columnAddressBar(ProjectWorkspaceView* workspace)
{
    for (BrowserAddressBar* bar : workspace->findChildren<BrowserAddressBar*>()) {
        if (bar->isCompact() && bar->isVisible())
            return bar;
    }
    return nullptr;
}

// Where the widget overlaps another shown widget beside it; none when it does not.
QWidget* overlappedNeighbour(QWidget* widget)
{
    for (QWidget* neighbour : widget->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (neighbour != widget && neighbour->isVisible() && neighbour->geometry().intersects(widget->geometry()))
            return neighbour;
    }
    return nullptr;
}

// The column toolbar's Publish control, while it shows.
QToolButton* shownPublishControl(ProjectWorkspaceView* workspace)
{
    QWidget* column = workspace->sideColumnContent();
    for (QToolButton* button : column ? column->findChildren<QToolButton*>() : QList<QToolButton*>()) {
        if (button->isVisible() && button->text() == u"Publish")
            return button;
    }
    return nullptr;
}

// Whether the widget is shown whole inside the bar that holds it.
bool liesWholeIn(QWidget* widget, QWidget* bar)
{
    return bar->rect().contains(QRect(widget->mapTo(bar, QPoint()), widget->size()));
}

// Whether the field's placeholder is drawn whole: the room a line edit
// gives its text, less the margin it keeps on either side of it.
bool showsWholePlaceholder(BrowserAddressField* field)
{
    QStyleOptionFrame option;
    option.initFrom(field);
    option.rect = field->rect();
    option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    const QRect contents = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field)
                               .marginsRemoved(field->textMargins());
    constexpr int lineEditMargin = 2;
    const int room = contents.width() - 2 * lineEditMargin;
    return field->fontMetrics().elidedText(field->placeholderText(), Qt::ElideRight, room) == field->placeholderText();
}

// In the window as the app first sizes it, with the column at its first
// width: the address keeps its host and port, the field its placeholder,
// and the Publish control its title.
TEST_F(WebRunEngineScreenTest, AtTheFirstWindowAndColumnWidthTheAddressThePlaceholderAndPublishShowWhole)
{
    if (!BrowserSessions::shared().canMakeSessions())
        GTEST_SKIP() << "no web engine runs for this user";
    auto* window = waitFor<SceneWindow>();
    ASSERT_TRUE(window);
    ASSERT_EQ(window->size(), WindowFrames::defaultWorkspaceSize);
    ASSERT_TRUE(openChatRow(chatID));
    ProjectWorkspaceView* workspace = shownWorkspace();
    ASSERT_TRUE(workspace);
    WebPageSession* page = runSiteInTheColumn(workspace);
    ASSERT_TRUE(page);
    ASSERT_EQ(workspace->state().sideColumnWidth(), WorkspaceLayout::defaultColumnWidth);
    QWidget* toolbar = workspace->sideColumnContent()->findChild<NavigationStack*>()->bar();

    BrowserAddressBar* bar = nullptr;
    QToolButton* publish = nullptr;
    const QString siteAddress = BrowserAddressText::displayText(page->url());
    EXPECT_TRUE(waitUntil([&] {
        bar = columnAddressBar(workspace);
        publish = shownPublishControl(workspace);
        return bar && publish && bar->shownLabel() == siteAddress;
    })) << "shown: " << (bar ? bar->shownLabel().toStdString() : "no bar") << " for " << siteAddress.toStdString()
        << " in a bar " << (bar ? bar->width() : 0) << " wide";
    ASSERT_TRUE(publish) << "the site's page offers no Publish";
    EXPECT_GE(publish->width(), publish->sizeHint().width()) << "the title is cut to " << publish->width() << " px";
    EXPECT_TRUE(liesWholeIn(publish, toolbar)) << "Publish runs off the toolbar";
    EXPECT_EQ(overlappedNeighbour(bar), nullptr) << "the address bar lies over another control";

    // A page on this computer's loopback address, with a path: its host and port stay.
    testsupport::LoopbackHttpServer site;
    site.route("GET", "/beds/north/seedlings.html", [](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
        responder->respond(200, QByteArrayLiteral("<!doctype html><title>Seedlings</title>"), {{"Content-Type", "text/html"}});
    });
    const QUrl seedlings = site.url(QStringLiteral("/beds/north/seedlings.html"));
    page->load(seedlings);
    const QString hostAndPort = QStringLiteral("127.0.0.1:%1").arg(site.port());
    EXPECT_TRUE(waitUntil([&] {
        bar = columnAddressBar(workspace);
        return page->title() == u"Seedlings" && bar && bar->shownLabel().contains(hostAndPort);
    })) << "shown: " << (bar ? bar->shownLabel().toStdString() : "no bar") << " for " << hostAndPort.toStdString();

    // Cleared while editing, the field shows its whole placeholder.
    ASSERT_TRUE(bar);
    bar->beginEditing();
    ASSERT_TRUE(waitUntil([&] { return bar->clearButton()->isVisible(); }));
    click(bar->clearButton());
    ASSERT_TRUE(waitUntil([&] { return bar->text().isEmpty() && bar->field()->isVisible(); }));
    EXPECT_EQ(bar->field()->placeholderText(), QStringLiteral("Address or search"));
    EXPECT_TRUE(showsWholePlaceholder(bar->field())) << "the placeholder is cut in a field " << bar->field()->width()
                                                     << " wide";

    BrowserSessions::shared().endSession(chatID);
    EXPECT_TRUE(waitUntil([&] { return workspace->sideColumnContent() == nullptr; }));
}

TEST_F(WebRunEngineScreenTest, TheColumnsAddressShowsWholeOnceTheColumnIsDraggedWideAndFitsAgainInANarrowerWindow)
{
    if (!BrowserSessions::shared().canMakeSessions())
        GTEST_SKIP() << "no web engine runs for this user";
    auto* window = waitFor<SceneWindow>();
    ASSERT_TRUE(window);
    const QSize launched = window->size();
    window->resize(ScreenDisplay::screenSize.width(), launched.height());
    ASSERT_TRUE(openChatRow(chatID));
    ProjectWorkspaceView* workspace = shownWorkspace();
    ASSERT_TRUE(workspace);
    ASSERT_TRUE(runFromTheBar(workspace, QStringLiteral("site")));
    WebPageSession* page = nullptr;
    BrowserAddressBar* bar = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        page = BrowserSessions::shared().session(chatID);
        bar = columnAddressBar(workspace);
        return page && page->title() == u"Meadow paths" && bar;
    })) << "the run's page did not show in the column";
    const QString address = BrowserAddressText::displayText(page->url());
    ASSERT_TRUE(address.startsWith(QStringLiteral("localhost:"))) << address.toStdString();

    // Wider by 200, as the person drags the divider: the toolbar has the room.
    dragHorizontally(workspace->divider(), {-100, -200});
    EXPECT_TRUE(waitUntil([&] { return workspace->state().sideColumnWidth() >= 600; }));
    EXPECT_TRUE(waitUntil([&] { return (bar = columnAddressBar(workspace)) && bar->shownLabel() == address; }))
        << "shown: " << (bar ? bar->shownLabel().toStdString() : "no bar") << " in a bar " << (bar ? bar->width() : 0)
        << " wide";

    // Back in the launched window the column is narrower than the width
    // stored: the bar shrinks with it, clear of the toolbar's other items.
    window->resize(launched);
    ASSERT_TRUE(waitUntil([&] { return workspace->state().sideColumnWidth() < 600; }));
    EXPECT_TRUE(waitUntil([&] { return (bar = columnAddressBar(workspace)) && !overlappedNeighbour(bar); }))
        << "the bar, " << (bar ? bar->width() : 0) << " wide, lies over "
        << (bar && overlappedNeighbour(bar) ? overlappedNeighbour(bar)->metaObject()->className() : "nothing");

    BrowserSessions::shared().endSession(chatID);
    EXPECT_TRUE(waitUntil([&] { return workspace->sideColumnContent() == nullptr; }));
}

// The person runs the site, asks the column's More menu for a preview
// online, follows the private preview's build in its sheet against the
// backend's publishing fake on loopback, and opens it: the signed-in chat's
// browser goes to the preview's address. Asked again, the sheet offers the
// preview built before or a rebuild.
TEST_F(WebRunEngineScreenTest, APreviewOnlineIsBuiltInItsSheetAndOpensInTheChatsBrowser)
{
    if (!BrowserSessions::shared().canMakeSessions())
        GTEST_SKIP() << "no web engine runs for this user";
    ASSERT_TRUE(openChatRow(chatID));
    ProjectWorkspaceView* workspace = shownWorkspace();
    ASSERT_TRUE(workspace);
    ASSERT_TRUE(workspace->state().isSideBySide());
    WebPageSession* page = runSiteInTheColumn(workspace);
    ASSERT_TRUE(page);
    PublishModel& model = PublishModels::shared().model(siteRepository(workspace));
    ASSERT_FALSE(model.preview()) << "nothing was built before";

    auto gate = std::make_shared<testsupport::AnswerGate>();
    app().backend().holdPollsWith(gate);
    ASSERT_TRUE(chooseFromMore(workspace, QStringLiteral("Preview Online")));
    PreviewRunSheet* sheet = shownPreviewSheet();
    ASSERT_TRUE(sheet) << "no preview sheet opened";
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    // The build's first poll is held: the sheet shows its steps, without Open.
    ASSERT_TRUE(waitUntil([&] { return sheet->steps() && sheet->steps()->rows().size() == 4; }));
    EXPECT_EQ(sheet->showing().kind, PreviewRunSheetShowing::Kind::building);
    ASSERT_TRUE(sheet->title());
    EXPECT_EQ(sheet->title()->text(), QStringLiteral("Building a Preview"));
    EXPECT_EQ(sheet->steps()->rowTitle(3)->text(), QStringLiteral("Starting the preview"));
    EXPECT_EQ(sheet->openButton(), nullptr);
    EXPECT_GE(drawnTextPixels(sheet->title()), 20) << "the title is not drawn";

    app().backend().holdPollsWith(nullptr);
    gate->release();
    ASSERT_TRUE(waitUntil([&] { return sheet->showing().kind == PreviewRunSheetShowing::Kind::ready && sheet->openButton(); }))
        << int(sheet->showing().kind);
    ASSERT_TRUE(model.preview());
    EXPECT_FALSE(model.preview()->isLive) << "a preview never goes live";
    EXPECT_FALSE(model.link()) << "nothing was published";
    ASSERT_TRUE(waitUntil([&] { return sheet->title() && sheet->note(); }));
    EXPECT_EQ(sheet->title()->text(), QStringLiteral("Preview Ready"));
    EXPECT_EQ(sheet->note()->text(), QStringLiteral("A private preview of site is built. It opens in the chat's browser."));
    EXPECT_EQ(sheet->openButton()->text(), QStringLiteral("Open Preview"));
    EXPECT_EQ(sheet->rebuildButton(), nullptr);
    ASSERT_TRUE(sheet->closeButton());
    EXPECT_TRUE(waitUntil([&] { return drawnTextPixels(sheet->note()) >= 20; })) << "the note is not drawn";

    const QString previewHost = QUrl(model.preview()->link).host();
    const QPointer<PreviewRunSheet> opened(sheet);
    click(sheet->openButton());
    EXPECT_TRUE(waitUntil([&] { return !opened || !opened->isVisible(); })) << "Open leaves the sheet up";
    EXPECT_TRUE(waitUntil([&] { return page->url() && page->url()->host() == previewHost; }))
        << "the chat's browser did not go to the preview";
    EXPECT_FALSE(workspace->state().pendingPreviewOpen());
    EXPECT_TRUE(workspace->state().isBrowserOverlayPresented());

    // The preview is built now: asked again, the sheet offers it or a rebuild.
    ASSERT_TRUE(runSiteInTheColumn(workspace));
    ASSERT_TRUE(chooseFromMore(workspace, QStringLiteral("Preview Online")));
    sheet = shownPreviewSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->showing().kind, PreviewRunSheetShowing::Kind::earlier);
    ASSERT_TRUE(sheet->title() && sheet->openButton() && sheet->rebuildButton() && sheet->closeButton());
    EXPECT_EQ(sheet->title()->text(), QStringLiteral("Preview of site"));
    EXPECT_EQ(sheet->rebuildButton()->text(), QStringLiteral("Rebuild"));
    EXPECT_FALSE(model.isPublishing()) << "opening it builds nothing";
    const QPointer<PreviewRunSheet> closing(sheet);
    click(sheet->closeButton());
    EXPECT_TRUE(waitUntil([&] { return !closing || !closing->isVisible(); }));
    EXPECT_TRUE(page->url()->host() == u"localhost") << "Close opens nothing";

    BrowserSessions::shared().endSession(chatID);
    EXPECT_TRUE(waitUntil([&] { return workspace->sideColumnContent() == nullptr; }));
}

} // namespace
} // namespace vosk::screens
