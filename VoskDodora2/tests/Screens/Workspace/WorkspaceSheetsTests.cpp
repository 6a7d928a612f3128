/*
 * Drives the sheets of a workspace from the values that ask for them: flags on WorkspaceState and
 * optional items on WorkspaceSheetItems. Setting a value shows its sheet after the event loop
 * turns, and dismissing the sheet clears the value. Most tests replace the real screens with fakes
 * that keep their callbacks, so a test can act as the screen; others use the app's makers to check
 * the real ones. A table of bindings runs the shared rules over the different kinds of sheet, and
 * a recording git shows which reads a commit causes.
 */
#include "Screens/Workspace/WorkspaceSheets.h"

#include "Core/ApiKeys/APIKeysState.h"
#include "Core/Publishing/PublishModel.h"
#include "Core/Publishing/PublishModels.h"
#include "Core/Repositories/ProjectBranchState.h"
#include "Core/Repositories/UncommittedChangesState.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Screens/Accounts/AccountsSheet.h"
#include "Screens/ApiKeys/APIKeysSheet.h"
#include "Screens/Publishing/PreviewRunSheet.h"
#include "Screens/Publishing/PublishSheet.h"
#include "Screens/Publishing/SheetCloseButton.h"
#include "Screens/Workspace/EmptyWorkspaceSheet.h"
#include "Views/Animation/ReducedMotion.h"
#include "Views/Animation/WindowZoomOverlay.h"
#include "Views/Animation/ZoomSource.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include "Core/ChatSession/ChatTurnFixture.h"
#include "Core/ChatSession/SignedInHostedModels.h"
#include "Core/Repositories/HeldRepositoryGit.h"
#include "GitCommandLine.h"

#include <QLabel>
#include <gtest/gtest.h>

#include <map>

namespace vosk::testing {
namespace {

using Sheet = WorkspaceSheets::Sheet;

// The integration carries no list of prompts of its own; the chosen prompt travels beside it,
// which is enough for the sheet.
IntegrationPromptChoice mapsPrompt()
{
    return {PromptingIntegration{QStringLiteral("maps"), QStringLiteral("Maps"), true, std::nullopt},
            IntegrationCatalogPrompt{QStringLiteral("add_map"), QStringLiteral("Add a map")}};
}

// The web app the workspace reaches beside its project folder.
const ScopedRepository site{QStringLiteral("site"), QStringLiteral("/p/site"), QStringLiteral("/p"), QStringLiteral("site")};

// A sheet whose screen is not the test's concern: it keeps the callbacks it
// was made with.
class FakeSheet final : public QDialog {
public:
    FakeSheet(QString madeFor, QWidget* window)
        : QDialog(window)
        , madeFor(std::move(madeFor))
    {
    }
    // Says which request the sheet was built for. Each fake maker picks the value, such as a
    // question's id or a repository's url, so a test can tell one sheet from its successor.
    QString madeFor;
    // This and the callbacks below stay empty unless the maker for that kind of sheet fills them,
    // so tests check them before calling.
    WorkspaceSheets::TextHandler handText;
    std::function<void()> onCommitted;
    PreviewRunSheet::Actions previewActions;
};

// The site's publish model: the app's one for it, which outlives the tests.
PublishModel* siteModel()
{
    return &PublishModels::shared().model(site);
}

// The chat "Roses" of the project "Garden" (a git repository), its
// workspace's state and stores, and the sheets over a window.
class WorkspaceSheetsTest : public ChatTurnFixture {
protected:
    WorkspaceSheetsTest()
    {
        // The repository has to be on disk before open() looks the project up by name.
        garden = testsupport::initRepository(environment.temp, QStringLiteral("app/UserProjects/Garden"));
        window.resize(900, 700);
        window.show();
    }
    ~WorkspaceSheetsTest() override
    {
        // The sheets refer to the state, the stores and the window, so they go first. Then a
        // refresh still under way is waited for, since closing a commit sheet starts one and it
        // must not outlast the store.
        sheets.reset();
        testsupport::waitUntil([this] { return !changes.isRefreshing(); });
        ChatViewModel::forgetNotificationPermissionAskForTesting();
    }

    // Kept out of the constructor so that a test can first mark zoom sources or start a turn, and
    // can choose the makers. Call it once per test: a second call would replace the state while
    // the old sheets still refer to it.
    void open(bool withProject = true, WorkspaceSheets::Makers makers = fakeMakers())
    {
        WorkspaceInputs inputs;
        // A null project makes the workspace that of a lone chat.
        inputs.project = withProject ? projects->projectNamed(QStringLiteral("Garden")) : nullptr;
        inputs.chat = chat;
        state = std::make_unique<WorkspaceState>(std::move(inputs), WorkspaceStart());
        // A publish request names a repository by key and is looked up among these, so "site"
        // resolves in the tests below.
        state->setReachedRepositories({site});
        WorkspaceSheets::Parts parts;
        parts.state = state.get();
        parts.chat = model;
        parts.keys = &keys;
        parts.branch = &branch;
        parts.changes = &changes;
        parts.host = &window;
        parts.openPreviewPage = [this](const PendingPreviewOpen& page) { openedPages.push_back(page); };
        sheets = std::make_unique<WorkspaceSheets>(std::move(parts), std::move(makers));
    }
    // The app's sheets, with fakes for those whose screens are elsewhere.
    static WorkspaceSheets::Makers fakeMakers()
    {
        // Starts from the app's makers and replaces them one by one. The API keys sheet is left as
        // it is, so fake() gives null for that kind.
        WorkspaceSheets::Makers makers = WorkspaceSheets::Makers::app();
        makers.questionForm = [](const IntegrationQuestion& question, QWidget* window) {
            return new FakeSheet(question.id, window);
        };
        makers.promptSheet = [](const IntegrationPromptChoice& choice, WorkspaceSheets::TextHandler onInsert,
                                QWidget* window) {
            // The insert callback is kept rather than called, so the test decides when the user
            // inserts the prompt.
            auto* sheet = new FakeSheet(choice.prompt.name, window);
            sheet->handText = std::move(onInsert);
            return sheet;
        };
        makers.keySheet = [](const IntegrationKeyRequest& request, QWidget* window) {
            return new FakeSheet(request.integrationID, window);
        };
        makers.accountsSheet = [](QWidget* window) { return new FakeSheet(QStringLiteral("accounts"), window); };
        makers.planSheet = [](QWidget* window) { return new FakeSheet(QStringLiteral("plan"), window); };
        makers.previewSheet = [](const PreviewSheetRequest& request, PreviewRunSheet::Actions actions,
                                 QWidget* window) {
            // Keeps the whole set of actions, which lets a test press open or ask the agent
            // without a real preview screen.
            auto* sheet = new FakeSheet(request.target.repository.key, window);
            sheet->previewActions = std::move(actions);
            return sheet;
        };
        makers.publishSheet = [](const ScopedRepository& repository, WorkspaceSheets::TextHandler onAskAgent,
                                 QWidget* window) {
            // Uses the url, not the key the request carries, so a match proves that the key was
            // resolved to the repository.
            auto* sheet = new FakeSheet(repository.url, window);
            sheet->handText = std::move(onAskAgent);
            return sheet;
        };
        makers.projectSettings = [](std::shared_ptr<duzudevi::ProjectModel> project,
                                    WorkspaceSheets::TextHandler onAskAgent, QWidget* window) {
            // A lone chat has no project, so the name is read only when there is one.
            auto* sheet = new FakeSheet(project ? project->name() : QString(), window);
            sheet->handText = std::move(onAskAgent);
            return sheet;
        };
        makers.commitSheet = [](UncommittedChangesState&, std::function<void()> onCommitted, QWidget* window) {
            auto* sheet = new FakeSheet(QStringLiteral("commit"), window);
            sheet->onCommitted = std::move(onCommitted);
            return sheet;
        };
        return makers;
    }
    // The state's change is announced on the next turn of the event loop.
    QDialog* shownOnceSettled(Sheet sheet)
    {
        // Tests that read sheets->shown directly, without this turn, are checking that something
        // happens at once.
        QCoreApplication::processEvents();
        return sheets->shown(sheet);
    }
    // Null both when no sheet is shown and when the one shown is a real screen, so callers assert
    // on the result first.
    FakeSheet* fake(Sheet sheet) { return dynamic_cast<FakeSheet*>(shownOnceSettled(sheet)); }
    qsizetype calls(const char* name) const { return recordingGit->calls.count(QString::fromLatin1(name)); }

    QString garden;
    // The branch and the changes stores share this one recorder. Their calls land in a single
    // list, which is what makes the order between the two testable.
    std::shared_ptr<HeldRepositoryGit> recordingGit = std::make_shared<HeldRepositoryGit>();
    ProjectBranchState branch{recordingGit};
    UncommittedChangesState changes{recordingGit};
    APIKeysState keys;
    QWidget window;
    std::unique_ptr<WorkspaceState> state;
    // Declared after the state, stores and window it is given, and also reset by hand in the
    // destructor.
    std::unique_ptr<WorkspaceSheets> sheets;
    std::vector<PendingPreviewOpen> openedPages;
};

// Ties a kind of sheet to the value that asks for it. Both functions receive the state and the
// items, because some values live in one and some in the other; each binding uses the one it
// needs.
struct Binding {
    Sheet sheet;
    const char* name;
    std::function<void(WorkspaceState&, WorkspaceSheetItems&)> set;
    std::function<bool(const WorkspaceState&, const WorkspaceSheetItems&)> isSet;
};

// The loops below apply the shared rules to the rows of this table, so a new kind of sheet needs a
// row here to be covered by them.
const std::vector<Binding> bindings{
    {Sheet::integrationQuestion, "question",
     [](WorkspaceState&, WorkspaceSheetItems& items) { items.setAnsweringQuestion(IntegrationQuestion{"q-1", "maps"}); },
     [](const WorkspaceState&, const WorkspaceSheetItems& items) { return items.answeringQuestion().has_value(); }},
    {Sheet::integrationPrompt, "prompt",
     [](WorkspaceState&, WorkspaceSheetItems& items) { items.setChoosingPrompt(mapsPrompt()); },
     [](const WorkspaceState&, const WorkspaceSheetItems& items) { return items.choosingPrompt().has_value(); }},
    {Sheet::apiKeys, "keys", [](WorkspaceState& state, WorkspaceSheetItems&) { state.setKeysSheetPresented(true); },
     [](const WorkspaceState& state, const WorkspaceSheetItems&) { return state.isKeysSheetPresented(); }},
    {Sheet::integrationKey, "integration key",
     [](WorkspaceState&, WorkspaceSheetItems& items) { items.setIntegrationEnteringKey(IntegrationKeyRequest{"maps"}); },
     [](const WorkspaceState&, const WorkspaceSheetItems& items) { return items.integrationEnteringKey().has_value(); }},
    {Sheet::accounts, "accounts", [](WorkspaceState& state, WorkspaceSheetItems&) { state.setAccountsSheetPresented(true); },
     [](const WorkspaceState& state, const WorkspaceSheetItems&) { return state.isAccountsSheetPresented(); }},
    {Sheet::plan, "plan", [](WorkspaceState& state, WorkspaceSheetItems&) { state.setManagePremiumPresented(true); },
     [](const WorkspaceState& state, const WorkspaceSheetItems&) { return state.isManagePremiumPresented(); }},
    {Sheet::preview, "preview",
     [](WorkspaceState&, WorkspaceSheetItems& items) {
         // The model is fetched when a test calls this function, not while the table is being
         // initialised.
         items.setPreviewSheet(PreviewSheetRequest{WebRunTarget{site, RepoType::webApp}, siteModel(), PreviewRunSheetStart::stale});
     },
     [](const WorkspaceState&, const WorkspaceSheetItems& items) { return items.previewSheet().has_value(); }},
    {Sheet::publish, "publish",
     [](WorkspaceState&, WorkspaceSheetItems& items) { items.setBrowserPublishRequest(BrowserPublishRequest{"site"}); },
     [](const WorkspaceState&, const WorkspaceSheetItems& items) { return items.browserPublishRequest().has_value(); }},
    {Sheet::projectSettings, "project settings",
     [](WorkspaceState& state, WorkspaceSheetItems&) { state.setProjectSettingsPresented(true); },
     [](const WorkspaceState& state, const WorkspaceSheetItems&) { return state.isProjectSettingsPresented(); }},
    {Sheet::commit, "commit", [](WorkspaceState& state, WorkspaceSheetItems&) { state.setCommitSheetPresented(true); },
     [](const WorkspaceState& state, const WorkspaceSheetItems&) { return state.isCommitSheetPresented(); }},
};

// One pass per kind of sheet: set the value, check the sheet and the absence of the others,
// dismiss it, and check that the value is gone. The passes share one workspace, so anything left
// behind would show up in the next.
TEST_F(WorkspaceSheetsTest, EachValueShowsItsOwnSheetModallyAndTheSheetsDismissalClearsIt)
{
    open();
    for (const Binding& binding : bindings) {
        SCOPED_TRACE(binding.name);
        binding.set(*state, sheets->items());
        QDialog* sheet = shownOnceSettled(binding.sheet);
        ASSERT_TRUE(sheet);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        EXPECT_EQ(sheet->parentWidget(), &window);
        // A value wired to a second sheet as well would pass the checks above; this loop catches
        // it.
        for (const Binding& other : bindings) {
            if (other.sheet != binding.sheet) {
                EXPECT_FALSE(sheets->shown(other.sheet)) << other.name;
            }
        }

        sheet->reject();

        // Read before any events are processed, so the dismissal has to clear the value
        // immediately.
        EXPECT_FALSE(binding.isSet(*state, sheets->items()));
        EXPECT_FALSE(shownOnceSettled(binding.sheet));
    }
}

TEST_F(WorkspaceSheetsTest, TheSettingsAndTheCommitSheetZoomOutOfTheirSourcesAndTheOthersOpenInPlace)
{
    // The setting is shared by the process, so the test sets it instead of relying on what it was.
    ReducedMotion::shared().setOn(false);
    auto* settingsButton = new QWidget(&window);
    settingsButton->setGeometry(20, 10, 32, 32);
    // The sheet finds its source through this name. The rectangles of the two sources differ in
    // place and size, so a zoom from the wrong one fails.
    ZoomSource::mark(settingsButton, QStringLiteral("workspace-settings-button"));
    auto* changesBar = new QWidget(&window);
    changesBar->setGeometry(100, 600, 400, 40);
    ZoomSource::mark(changesBar, QStringLiteral("workspace-changes"));
    settingsButton->show();
    changesBar->show();
    // Kinds missing from this map are expected to open without an overlay.
    const std::map<Sheet, QWidget*> sources{{Sheet::projectSettings, settingsButton}, {Sheet::commit, changesBar}};
    open();
    for (const Binding& binding : bindings) {
        SCOPED_TRACE(binding.name);
        binding.set(*state, sheets->items());
        QDialog* sheet = shownOnceSettled(binding.sheet);
        ASSERT_TRUE(sheet);
        auto* zoom = sheet->findChild<WindowZoomOverlay*>();
        const auto source = sources.find(binding.sheet);
        if (source == sources.end()) {
            EXPECT_EQ(zoom, nullptr);
        } else {
            ASSERT_NE(zoom, nullptr);
            // The overlay is a child of the sheet, so its rectangle is in the sheet's coordinates.
            // The source is taken to screen coordinates and back into the sheet: with the sheet at
            // (200, 100) in the window, the button at (20, 10) would start at (-180, -90).
            const QRect onScreen(source->second->mapToGlobal(QPoint(0, 0)), source->second->size());
            EXPECT_EQ(zoom->currentRect(), QRect(sheet->mapFromGlobal(onScreen.topLeft()), onScreen.size()))
                << "it starts where its source stands";
        }
        sheet->reject();
    }

    // The sources are still marked and visible, so the setting alone accounts for the missing
    // overlay.
    ReducedMotion::shared().setOn(true);
    state->setCommitSheetPresented(true);
    QDialog* still = shownOnceSettled(Sheet::commit);
    ASSERT_TRUE(still);
    EXPECT_EQ(still->findChild<WindowZoomOverlay*>(), nullptr) << "reduced motion opens it in place";
    still->reject();
    ReducedMotion::shared().setOn(false);
}

TEST_F(WorkspaceSheetsTest, ClearingTheValueClosesTheSheetAndAnotherItemTakesItsPlace)
{
    open();
    state->setKeysSheetPresented(true);
    QPointer<QDialog> keysSheet = shownOnceSettled(Sheet::apiKeys);
    ASSERT_TRUE(keysSheet);
    state->setKeysSheetPresented(false);
    EXPECT_FALSE(shownOnceSettled(Sheet::apiKeys));
    // A closed sheet may be deleted now or later, so either a null pointer or a hidden sheet will
    // do.
    EXPECT_TRUE(!keysSheet || !keysSheet->isVisible());

    sheets->items().setAnsweringQuestion(IntegrationQuestion{"q-1", "maps"});
    QPointer<FakeSheet> first = fake(Sheet::integrationQuestion);
    ASSERT_TRUE(first);
    // The value goes from one question to the next without being empty in between. The first sheet
    // has to close and a new one be made, and that closing must not be taken for a dismissal,
    // which would clear q-2.
    sheets->items().setAnsweringQuestion(IntegrationQuestion{"q-2", "maps"});
    FakeSheet* second = fake(Sheet::integrationQuestion);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->madeFor, QStringLiteral("q-2"));
    EXPECT_TRUE(!first || !first->isVisible());
    EXPECT_EQ(sheets->items().answeringQuestion()->id, QStringLiteral("q-2")) << "the first's going clears nothing";
}

TEST_F(WorkspaceSheetsTest, TheKeysSheetsCloseButtonClearsItsValue)
{
    open(true, WorkspaceSheets::Makers::app());
    state->setKeysSheetPresented(true);
    auto* keysSheet = dynamic_cast<APIKeysSheet*>(shownOnceSettled(Sheet::apiKeys));
    ASSERT_TRUE(keysSheet);

    // The flag is read straight after the click, so the button must clear it without waiting for
    // the event loop.
    keysSheet->closeButton()->click();

    EXPECT_FALSE(state->isKeysSheetPresented());
    EXPECT_FALSE(shownOnceSettled(Sheet::apiKeys));
}

TEST_F(WorkspaceSheetsTest, APromptInsertedFromItsSheetJoinsTheDraftAfterABlankLine)
{
    open();
    // The trailing spaces are dropped before the blank line is added: "abc  " and the prompt
    // become "abc", two line breaks, then the prompt.
    model->draft().setText(QStringLiteral("abc  "));
    sheets->items().setChoosingPrompt(mapsPrompt());
    FakeSheet* sheet = fake(Sheet::integrationPrompt);
    ASSERT_TRUE(sheet && sheet->handText);

    sheet->handText(QStringLiteral("Add a map of the garden"));

    EXPECT_EQ(model->draft().text(), QStringLiteral("abc\n\nAdd a map of the garden"));
    // The fake does not close when it hands over its text, so the value is still set. Inserting
    // must not clear it as well.
    EXPECT_TRUE(sheets->items().choosingPrompt()) << "the sheet closes itself";
}

TEST_F(WorkspaceSheetsTest, AskingFromThePublishSheetClosesItButProjectSettingsCloseThemselves)
{
    SignedInHostedModels signedIn(defaults, server.baseURL());
    // With a turn already running the model refuses another message, which makes the handed-over
    // text visible in the draft.
    startStalledTurn();
    open();
    sheets->items().setBrowserPublishRequest(BrowserPublishRequest{"site"});
    state->setProjectSettingsPresented(true);
    FakeSheet* publish = fake(Sheet::publish);
    FakeSheet* settings = fake(Sheet::projectSettings);
    ASSERT_TRUE(publish && publish->handText && settings && settings->handText);
    EXPECT_EQ(settings->madeFor, QStringLiteral("Garden"));
    EXPECT_EQ(publish->madeFor, QStringLiteral("/p/site")) << "the sheet is made for the repository the request names";

    // Both sheets are open at once. The order of the two calls is the order of the texts in the
    // draft, where a blank line parts them.
    publish->handText(QStringLiteral("Fix the publish."));
    settings->handText(QStringLiteral("Fix the settings."));

    EXPECT_FALSE(sheets->items().browserPublishRequest());
    EXPECT_FALSE(shownOnceSettled(Sheet::publish));
    EXPECT_TRUE(state->isProjectSettingsPresented());
    EXPECT_TRUE(shownOnceSettled(Sheet::projectSettings));
    // A turn runs, so both were refused and came back into the draft.
    EXPECT_EQ(model->draft().text(), QStringLiteral("Fix the publish.\n\nFix the settings."));
    // Ends the stalled turn before the fixture is taken down.
    model->pause(Reason::manuallyPaused, QStringLiteral("Paused."));
}

TEST_F(WorkspaceSheetsTest, ClosingThePreviewOpensAPendingPageOnceAndForgetsIt)
{
    open();
    const PendingPreviewOpen page{WebRunTarget{site, RepoType::webApp}, QUrl("http://127.0.0.1:5173/shop")};
    // The pass without a page comes first and shows that closing alone opens nothing; the second
    // differs from it just in the pending page.
    for (const bool pending : {false, true}) {
        SCOPED_TRACE(pending ? "a page waits" : "no page waits");
        openedPages.clear();
        if (pending)
            state->setPendingPreviewOpen(page);
        sheets->items().setPreviewSheet(PreviewSheetRequest{page.target, siteModel(), PreviewRunSheetStart::stale});
        QDialog* preview = shownOnceSettled(Sheet::preview);
        ASSERT_TRUE(preview);

        // Closing and opening are separate steps: right after the dismissal nothing has been
        // opened, and the page follows when events are processed. By then the pending value is
        // cleared, so a later closing cannot open it again.
        preview->reject();
        EXPECT_TRUE(openedPages.empty()) << "opened by a task of its own";
        QCoreApplication::processEvents();

        EXPECT_FALSE(state->pendingPreviewOpen());
        EXPECT_EQ(openedPages.size(), pending ? 1u : 0u);
        if (pending) {
            EXPECT_EQ(openedPages.front(), page);
        }
    }
}

TEST_F(WorkspaceSheetsTest, OpeningAPreviewWithNoAddressClosesTheSheetAndOpensNothing)
{
    open();
    sheets->items().setPreviewSheet(PreviewSheetRequest{WebRunTarget{site, RepoType::webApp}, siteModel(),
                                                        PreviewRunSheetStart::stale});
    FakeSheet* sheet = fake(Sheet::preview);
    ASSERT_TRUE(sheet && sheet->previewActions.onOpen);
    // A precondition. The model is shared and outlives the tests, so this stops the test if
    // something has given it a preview.
    ASSERT_FALSE(siteModel()->preview()) << "the site has no preview built";

    // With no preview there is no address to go to. The sheet still closes, but no page may be
    // left pending, or a later closing would open it.
    sheet->previewActions.onOpen();
    QCoreApplication::processEvents();

    EXPECT_FALSE(sheets->items().previewSheet());
    EXPECT_FALSE(shownOnceSettled(Sheet::preview));
    EXPECT_FALSE(state->pendingPreviewOpen());
    EXPECT_TRUE(openedPages.empty());
}

TEST_F(WorkspaceSheetsTest, AskingTheAgentFromThePreviewClosesItAndARefusedFixGoesBackIntoTheDraft)
{
    SignedInHostedModels signedIn(defaults, server.baseURL());
    startStalledTurn();
    open();
    sheets->items().setPreviewSheet(PreviewSheetRequest{WebRunTarget{site, RepoType::webApp}, siteModel(),
                                                        PreviewRunSheetStart::stale});
    FakeSheet* sheet = fake(Sheet::preview);
    ASSERT_TRUE(sheet && sheet->previewActions.onAskAgent);

    // Unlike the fake prompt sheet, which keeps its value, asking from the preview must clear the
    // request itself. No page was pending, so the closing opens nothing.
    sheet->previewActions.onAskAgent(QStringLiteral("Fix the preview."));

    EXPECT_FALSE(sheets->items().previewSheet());
    EXPECT_FALSE(shownOnceSettled(Sheet::preview));
    EXPECT_TRUE(openedPages.empty());
    // A turn runs, so the fix was refused and came back into the draft.
    EXPECT_EQ(model->draft().text(), QStringLiteral("Fix the preview."));
    model->pause(Reason::manuallyPaused, QStringLiteral("Paused."));
}

TEST_F(WorkspaceSheetsTest, ThePreviewOfAModelThatWentShowsNoSheet)
{
    open();
    // A model of the test's own, not the shared one, so that it can be destroyed here.
    auto gone = std::make_unique<PublishModel>(site);
    sheets->items().setPreviewSheet(PreviewSheetRequest{WebRunTarget{site, RepoType::webApp}, gone.get(),
                                                        PreviewRunSheetStart::stale});
    ASSERT_TRUE(shownOnceSettled(Sheet::preview));

    gone.reset();
    // The item itself is set, but it has no model to show. No sheet may be made for it, and the
    // sheet of the earlier request must not remain.
    sheets->items().setPreviewSheet(PreviewSheetRequest{WebRunTarget{site, RepoType::game}, nullptr,
                                                        PreviewRunSheetStart::build});

    EXPECT_FALSE(shownOnceSettled(Sheet::preview));
}

TEST_F(WorkspaceSheetsTest, TheAccountsSheetSaysItWasOpenedFromTheSignInBar)
{
    open(true, WorkspaceSheets::Makers::app());
    // Uses the app's maker, since the entry point is chosen there and a fake would not carry it.
    state->setAccountsSheetPresented(true);

    auto* accounts = dynamic_cast<AccountsSheet*>(shownOnceSettled(Sheet::accounts));

    ASSERT_TRUE(accounts);
    EXPECT_EQ(accounts->entryPoint(), QStringLiteral("sign_in_bar"));
    EXPECT_EQ(accounts->size(), AccountsSheet::detentSize(window.size())) << "the medium detent";
    accounts->closeButton()->click();
    EXPECT_FALSE(state->isAccountsSheetPresented());
}

TEST_F(WorkspaceSheetsTest, APublishRequestShowsTheRepositorysPublishSheetOnceTheWorkspaceReachesIt)
{
    open(true, WorkspaceSheets::Makers::app());
    // Lies inside the project folder but is not among the reached repositories yet, which hold
    // just the site.
    const ScopedRepository shop{QStringLiteral("shop"), garden + QStringLiteral("/shop"), garden, QStringLiteral("shop")};
    sheets->items().setBrowserPublishRequest(BrowserPublishRequest{"shop"});
    EXPECT_FALSE(shownOnceSettled(Sheet::publish)) << "the workspace does not reach that repository";

    // The request is not set again. It has been waiting, and the change to the reached
    // repositories must be enough to bring up its sheet.
    state->setReachedRepositories({site, shop});
    auto* sheet = dynamic_cast<PublishSheet*>(shownOnceSettled(Sheet::publish));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->showing(), PublishSheetShowing::of(PublishSheetShowing::Kind::invitation));
    EXPECT_EQ(sheet->title()->text(), QStringLiteral("Publish shop"));
    EXPECT_TRUE(sheet->reusesUnchangedPreview()) << "the workspace offers an unchanged preview again";
    EXPECT_TRUE(sheet->offersAgentHandOff());
    ASSERT_TRUE(sheet->closeButton());
    sheet->closeButton()->click();
    EXPECT_FALSE(sheets->items().browserPublishRequest()) << "its own Close clears the request";
}

TEST_F(WorkspaceSheetsTest, ALoneChatsProjectSettingsAreAnEmptySheet)
{
    open(false, WorkspaceSheets::Makers::app());
    state->setProjectSettingsPresented(true);

    // Without a project the app's maker gives a placeholder sheet instead of the settings. It
    // still has to close through its own button and clear the flag.
    auto* sheet = dynamic_cast<EmptyWorkspaceSheet*>(shownOnceSettled(Sheet::projectSettings));

    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->titleLabel()->text(), QStringLiteral("Project Details"));
    sheet->closeButton()->click();
    EXPECT_FALSE(state->isProjectSettingsPresented());
}

TEST_F(WorkspaceSheetsTest, ACommitReadsTheBranchThenTheChangesAndClosingCountsTheChangesAgain)
{
    // Gives the new repository its first commit, so that there is a branch to read; allowing it to
    // be empty spares the test a file to stage.
    testsupport::runGit({"-C", garden, "commit", "-q", "--allow-empty", "-m", "Start"});
    // Both stores load the folder before the workspace opens, so the calls counted later are
    // repeats caused by the sheet and not first reads.
    testsupport::runTask(changes.load(garden));
    testsupport::runTask(branch.load(garden));
    open();
    state->setCommitSheetPresented(true);
    FakeSheet* sheet = fake(Sheet::commit);
    ASSERT_TRUE(sheet && sheet->onCommitted);
    // Taken with the sheet already open, so git calls made on the way here are left out of the
    // comparison.
    const qsizetype start = recordingGit->calls.size();
    const qsizetype counted = calls("workingChanges");

    sheet->onCommitted();
    // Waits for the refresh to end as well as for the call, because the dismissal below must start
    // a refresh of its own.
    ASSERT_TRUE(testsupport::waitUntil([&] { return calls("workingChanges") == counted + 1 && !changes.isRefreshing(); }));
    const QStringList afterCommit = recordingGit->calls.mid(start);
    // A missing name gives -1, which would pass the order check below, so its presence is asserted
    // first. The branch is read before the changes.
    ASSERT_GE(afterCommit.indexOf(QStringLiteral("branches")), 0);
    EXPECT_LT(afterCommit.indexOf(QStringLiteral("branches")), afterCommit.indexOf(QStringLiteral("workingChanges")));

    // Closing counts the changes a second time, whether or not a commit was made: one more call
    // than after the commit, so counted + 2.
    sheet->reject();
    EXPECT_TRUE(testsupport::waitUntil([&] { return calls("workingChanges") == counted + 2 && !changes.isRefreshing(); }));
    EXPECT_FALSE(state->isCommitSheetPresented());
}

TEST_F(WorkspaceSheetsTest, ThePlanActionOfTheModelPickerOpensThePlanSheet)
{
    open();
    const ManagePremiumAction action = sheets->managePremiumAction();
    ASSERT_TRUE(action.open);

    action.open();

    EXPECT_TRUE(state->isManagePremiumPresented());
    // Asked before any events are processed. A flag set directly shows its sheet on the next turn,
    // but this action has to show it within the call.
    EXPECT_TRUE(sheets->shown(Sheet::plan)) << "at once";
    FakeSheet* plan = fake(Sheet::plan);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->madeFor, QStringLiteral("plan"));
}

} // namespace
} // namespace vosk::testing
