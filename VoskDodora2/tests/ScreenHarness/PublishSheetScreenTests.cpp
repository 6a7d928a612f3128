/*
 * Opens the publish sheet on prepared project folders and follows it from the invitation through
 * work to a live link, a failure or an unpublished site. The sheet reflects a publish model shared
 * per repository, so a test can also start a publish on the model itself and open the sheet
 * afterwards. Answer gates hold the fake backend's replies, which freezes a passing state such as
 * building or unpublishing long enough to check it. Gates and queued answers have to be in place
 * before the click or call that sends the request. Each test uses projects of its own, so what one
 * publishes doesn't change another's starting state.
 */
#include "ScreenHarness/ScreenTest.h"

#include "Core/Publishing/PublishFailurePrompt.h"
#include "Core/Publishing/PublishModel.h"
#include "Core/Publishing/PublishModels.h"
#include "Core/Publishing/PublishProjectStore.h"
#include "Core/Publishing/QRCode.h"
#include "Screens/Publishing/LinkActionButton.h"
#include "Screens/Publishing/PublishFailureView.h"
#include "Screens/Publishing/PublishSheet.h"
#include "Screens/Publishing/PublishSheetPresenter.h"
#include "Screens/Publishing/PublishSteps.h"
#include "Screens/Publishing/SheetActionButton.h"
#include "Screens/Publishing/SheetCloseButton.h"
#include "Views/Animation/SnapshotFade.h"
#include "Views/Controls/ProminentButton.h"
#include "Views/Controls/QRCodeBadge.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>

// The publish sheet over the launched window, driven by the repository's
// real publish model against the backend's publishing fake on loopback:
// "Orchard", "Garden", "Pond" and "Lake" are static web apps never published,
// "Shop" a live site, and "Sketches" a folder without a page to publish.
namespace vosk::screens {
namespace {

using PublishSheetShowingKind = PublishSheetShowing::Kind;
using testsupport::AnswerGate;

const QString shopLink = QStringLiteral("https://shop.sites.example/");

class PublishSheetScreenTest : public ScreenTest<PublishSheetScreenTest> {
public:
    static ScreenSession::Options launchOptions()
    {
        // An index.html is what makes a folder publishable here. Sketches gets only a text file,
        // so that its publish fails.
        return {.prepare = [](ScreenSession& session) {
            write(session.makeProjectFolder("Orchard") + QStringLiteral("/index.html"), "<h1>Orchard</h1>");
            write(session.makeProjectFolder("Shop") + QStringLiteral("/index.html"), "<h1>Shop</h1>");
            write(session.makeProjectFolder("Sketches") + QStringLiteral("/notes.txt"), "no page here");
            write(session.makeProjectFolder("Garden") + QStringLiteral("/index.html"), "<h1>Garden</h1>");
            write(session.makeProjectFolder("Pond") + QStringLiteral("/index.html"), "<h1>Pond</h1>");
            write(session.makeProjectFolder("Lake") + QStringLiteral("/index.html"), "<h1>Lake</h1>");
        }};
    }

protected:
    void TearDown() override
    {
        ScreenTest::TearDown();
        // The sheet's hand-off lambda captures this fixture, so the sheet must not outlive it. The
        // guarded pointer is null if the sheet is already gone, and deleting null does nothing.
        delete m_sheet.data();
    }

    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        // A failed ASSERT leaves only this helper, not the test that called it. The bytes are
        // flushed when the file object closes at the end of the function.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes);
    }

    // The project folder itself as the repository.
    static ScopedRepository repository(const QString& name)
    {
        // The folder is given twice and the relative path is "." because project and repository
        // are the same folder here.
        const QString folder = QDir(app().appFolder()).filePath(QStringLiteral("UserProjects/") + name);
        return {QStringLiteral("."), folder, folder, QStringLiteral(".")};
    }

    // A live site stored for the signed-in account, as an earlier publish left it.
    static void storeLiveSite(const ScopedRepository& shop, const QString& projectID)
    {
        // Both values are stored under the same repository and account; the ID leads to the site
        // on the backend, and the link makes the sheet open as live.
        PublishProjectStore::setProjectID(projectID, shop, accountID);
        PublishProjectStore::setLink(shopLink, shop, accountID);
    }

    // Opens a sheet over the app's first window and keeps it in the fixture for TearDown. Without
    // a window the result is null; a sheet that isn't shown in time records a failure but is still
    // returned.
    PublishSheet* openSheet(const ScopedRepository& repository, bool handsOff = true)
    {
        // On an empty list value(0) gives null, where indexing would be out of range.
        QWidget* window = shownWindows().value(0);
        if (!window) {
            ADD_FAILURE() << "the app shows no window";
            return nullptr;
        }
        // Left empty when no hand-off is wanted, which is how the sheet learns not to offer the
        // agent's fix.
        PublishSheet::AskAgent askAgent;
        if (handsOff)
            askAgent = [this](const QString& prompt) { m_handedOver.append(prompt); };
        m_sheet = PublishSheetPresenter::make(repository, false, std::move(askAgent), window);
        m_sheet->open();
        if (!waitUntil([&] { return m_sheet->isVisible(); }))
            ADD_FAILURE() << "the sheet was not shown";
        return m_sheet;
    }

    // The shown labels that are given less room than their text takes, each
    // with its size and the size it needs.
    static QStringList cutLabels(const QWidget* sheet)
    {
        QStringList cut;
        for (const QLabel* label : sheet->findChildren<QLabel*>()) {
            // Hidden labels may never have been laid out, and empty ones have nothing to cut, so
            // their sizes say nothing.
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            // A wrapping label may be as narrow as it likes, so it is judged by the height its
            // text takes at its present width. With 300×17 given and 34 needed at that width it is
            // listed as "300×17, needs 300×34". Other labels are held to their size hint in both
            // directions.
            const QSize needed = label->wordWrap() ? QSize(label->width(), label->heightForWidth(label->width()))
                                                   : label->sizeHint();
            if (label->width() < needed.width() || label->height() < needed.height())
                cut.append(QStringLiteral("%1 (%2×%3, needs %4×%5)")
                               .arg(label->text())
                               .arg(label->width())
                               .arg(label->height())
                               .arg(needed.width())
                               .arg(needed.height()));
        }
        return cut;
    }

    // The screen, once the fade from the one before is over.
    static bool shows(PublishSheet* sheet, PublishSheetShowingKind kind)
    {
        // The kind alone can already be the new one while a picture of the old screen is still
        // fading over it, so the wait also asks for the fade to be gone.
        return waitUntil([&] { return sheet->showing().kind == kind && !sheet->findChild<SnapshotFade*>(); });
    }

    // The account under which the live sites' IDs and links are stored.
    static inline const QString accountID = QStringLiteral("42");
    // Guarded, because a test may delete its sheet or closing may do so before TearDown runs.
    QPointer<PublishSheet> m_sheet;
    // Every prompt the sheet hands over, in order, so a test can check the number of hand-overs as
    // well as the text.
    QStringList m_handedOver;
};

TEST_F(PublishSheetScreenTest, APublishShowsItsStepsWithoutCloseThenTheLiveLinkWithItsQRCodeAndCopy)
{
    const ScopedRepository orchard = repository(QStringLiteral("Orchard"));
    auto gate = std::make_shared<AnswerGate>();
    // Polls are held before the publish starts; otherwise the build could finish before the
    // working screen is checked.
    app().backend().holdPollsWith(gate);
    PublishSheet* sheet = openSheet(orchard);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->height(), PublishSheet::sheetHeight);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    ASSERT_EQ(sheet->showing().kind, PublishSheetShowingKind::invitation);
    EXPECT_EQ(sheet->title()->text(), QStringLiteral("Publish Orchard"));
    // Tested with ASSERT since the following lines dereference both. The sheet's getters return
    // null for a control that the present screen doesn't have.
    ASSERT_TRUE(sheet->publishButton() && sheet->closeButton());
    EXPECT_EQ(sheet->publishButton()->text(), QStringLiteral("Publish"));
    EXPECT_EQ(sheet->unpublishButton(), nullptr) << "nothing to take offline";

    click(sheet->publishButton());
    ASSERT_TRUE(shows(sheet, PublishSheetShowingKind::working));
    EXPECT_EQ(sheet->title()->text(), QStringLiteral("Publishing Orchard"));
    EXPECT_EQ(sheet->closeButton(), nullptr) << "no Close while publishing";
    ASSERT_TRUE(sheet->steps());
    // The build's first poll is held: reading and uploading are done, building runs.
    ASSERT_TRUE(waitUntil([&] { return sheet->steps()->rows().size() == 5 && sheet->steps()->rows()[2].state == PublishStepRows::State::active; }));
    EXPECT_EQ(sheet->steps()->rows()[0].state, PublishStepRows::State::done);
    EXPECT_EQ(sheet->steps()->rows()[1].state, PublishStepRows::State::done);
    EXPECT_EQ(sheet->steps()->rowTitle(4)->text(), QStringLiteral("Going live"));
    press(sheet, Qt::Key_Escape);
    sheet->close();
    // Lets events posted by the key and the close request be delivered first, so that a late
    // dismissal would be seen by the next check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(sheet->isVisible()) << "neither Escape nor the window's close dismiss it while busy";

    // Holding is switched off before the waiting poll is released, so the polls that follow are
    // not held in turn.
    app().backend().holdPollsWith(nullptr);
    gate->release();
    ASSERT_TRUE(shows(sheet, PublishSheetShowingKind::live)) << int(sheet->showing().kind);
    // Asking for the model with the same repository gives the link the publish produced, which the
    // sheet's own texts are then compared with.
    PublishModel& model = PublishModels::shared().model(orchard);
    ASSERT_TRUE(model.link());
    const QString link = *model.link();
    EXPECT_EQ(sheet->showing().link, link);
    EXPECT_EQ(sheet->title()->text(), QStringLiteral("Orchard Is Live"));
    EXPECT_EQ(sheet->shownLink()->text(), QString(link).remove(QStringLiteral("https://")));
    ASSERT_TRUE(sheet->closeButton());
    EXPECT_EQ(sheet->publishButton(), nullptr);

    // The code on screen is the full link's, its modules sharp squares on white.
    QRCodeBadge* code = sheet->qrCode();
    ASSERT_TRUE(code);
    EXPECT_EQ(code->accessibleName(), QStringLiteral("QR code for the link"));
    EXPECT_EQ(code->codeRect().size(), QSize(116, 116));
    // The expected code is made here from the full link, so a badge that encoded the shortened
    // text on screen would differ.
    const std::optional<QImage> expected = makeQRCode(link);
    ASSERT_TRUE(expected);
    EXPECT_EQ(code->code(), *expected);
    const Screenshot shot = Screenshot::of(code);
    const QRect area = code->codeRect();
    // The size of one module on screen. If the code were 29 modules wide, 116 / 29 would give 4
    // pixels, and the centre of module 3 would lie int(3.5 × 4) = 14 pixels from the left edge.
    const double module = double(area.width()) / expected->width();
    EXPECT_TRUE(Screenshot::isNear(shot.pixel(code, QPoint(4, area.center().y())), Qt::white, 8)) << "the white padding";
    int sampled = 0;
    // Every third module in both directions is enough to notice a shifted or smoothed code.
    // Sampling at the centres keeps clear of the edges, where neighbouring modules may blend.
    for (int y = 0; y < expected->height(); y += 3)
        for (int x = 0; x < expected->width(); x += 3) {
            const QPoint centre(area.left() + int((x + 0.5) * module), area.top() + int((y + 0.5) * module));
            const bool dark = qGray(expected->pixel(x, y)) < 128;
            EXPECT_TRUE(Screenshot::isNear(shot.pixel(code, centre), dark ? Qt::black : Qt::white, 40))
                << "module " << x << "," << y;
            ++sampled;
        }
    // Guards against a loop that checked almost nothing. Even the smallest QR code, 21 modules
    // wide, gives 7 × 7 = 49 samples.
    EXPECT_GT(sampled, 40);

    ASSERT_TRUE(sheet->copyButton() && sheet->shareButton() && sheet->openButton());
    EXPECT_EQ(sheet->copyButton()->text(), QStringLiteral("Copy"));
    click(sheet->copyButton());
    // The label leaves out the scheme, but the copied text has to keep it to work as a link.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), link) << "the full link";
    EXPECT_EQ(sheet->copyButton()->text(), QStringLiteral("Copied"));
    EXPECT_EQ(sheet->copyButton()->symbol(), QStringLiteral("checkmark"));
    QStringList shareChoices;
    for (QAction* action : sheet->shareMenu()->actions())
        shareChoices.append(action->text());
    EXPECT_EQ(shareChoices, (QStringList{QStringLiteral("Copy Link"), QStringLiteral("Open in Browser")}));

    click(sheet->closeButton());
    EXPECT_TRUE(waitUntil([&] { return !m_sheet || !m_sheet->isVisible(); }));
}

TEST_F(PublishSheetScreenTest, ALiveSitesBadgeSpringsBackWhenTheChangeFailsAndUnpublishAsksFirst)
{
    const ScopedRepository shop = repository(QStringLiteral("Shop"));
    // The backend has to know the project under the same ID that is stored locally, because the
    // site's request paths are built from it.
    const QString projectID = app().backend().addProject(QStringLiteral("Shop"));
    storeLiveSite(shop, projectID);
    const QString site = QStringLiteral("projects/") + projectID + QStringLiteral("/site");
    // The badge can be read more than once, so its answer stands, while the single failing answer
    // for the change is queued. Both are set before the sheet opens, as it reads the badge when
    // shown.
    app().backend().setStandingAnswer("GET", site, {200, R"({"badge":true})"});
    app().backend().enqueue("PUT", site + QStringLiteral("/badge"), 500, R"({"detail":"down"})");

    PublishSheet* sheet = openSheet(shop);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title()->text(), QStringLiteral("Shop Is Live"));
    EXPECT_EQ(sheet->shownLink()->text(), QStringLiteral("shop.sites.example/"));
    ASSERT_TRUE(sheet->publishButton() && sheet->unpublishButton());
    EXPECT_EQ(sheet->publishButton()->text(), QStringLiteral("Publish Changes"));
    ASSERT_TRUE(waitUntil([&] { return sheet->badgeSwitch() != nullptr; })) << "the badge is read when the sheet shows";
    EXPECT_TRUE(sheet->badgeSwitch()->isChecked());
    EXPECT_EQ(sheet->badgeSwitch()->text(), QStringLiteral("\u201CMade with Tarnwick\u201D Badge"));

    click(sheet->badgeSwitch());
    PublishModel& model = PublishModels::shared().model(shop);
    // A recorded failure isn't enough: the change must also be over, or the switch could still be
    // showing the requested state.
    ASSERT_TRUE(waitUntil([&] { return model.badgeFailure().has_value() && !model.isChangingBadge(); }));
    // Both controls are looked up again, since they may be null while the sheet takes up the
    // model's change.
    ASSERT_TRUE(waitUntil([&] { return sheet->badgeSwitch() && sheet->badgeFailure(); }));
    EXPECT_TRUE(sheet->badgeSwitch()->isChecked()) << "the switch shows the badge the site still has";
    EXPECT_TRUE(sheet->badgeSwitch()->isEnabled());
    EXPECT_EQ(sheet->badgeFailure()->text(), QStringLiteral("Couldn't change the badge. Try again."));

    click(sheet->unpublishButton());
    QMessageBox* question = waitForQuestion(QStringLiteral("Unpublish Shop?"));
    ASSERT_TRUE(question);
    ASSERT_TRUE(answerQuestion(question, QStringLiteral("Cancel")));
    // Gives anything set off by Cancel the chance to run before the checks that nothing happened.
    QCoreApplication::processEvents();
    EXPECT_FALSE(sheet->hasUnpublished());
    EXPECT_EQ(sheet->showing().kind, PublishSheetShowingKind::invitation) << "Cancel does nothing";

    auto gate = std::make_shared<AnswerGate>();
    // Queued only after Cancel has been checked, and held by the gate so that the unpublishing
    // screen stays up for the checks below.
    app().backend().enqueue("DELETE", site, testsupport::FakeVoskBackend::Answer::heldBy(gate, 204, {}));
    click(sheet->unpublishButton());
    question = waitForQuestion(QStringLiteral("Unpublish Shop?"));
    ASSERT_TRUE(question);
    ASSERT_TRUE(answerQuestion(question, QStringLiteral("Unpublish")));
    ASSERT_TRUE(shows(sheet, PublishSheetShowingKind::unpublishing));
    EXPECT_EQ(sheet->title()->text(), QStringLiteral("Unpublishing Shop"));
    EXPECT_EQ(sheet->closeButton(), nullptr) << "no Close while the site goes offline";
    press(sheet, Qt::Key_Escape);
    EXPECT_TRUE(sheet->isVisible());

    // Released only once the request has reached the backend, which also proves that the confirmed
    // question led to a DELETE.
    ASSERT_TRUE(waitUntil([&] { return !app().backend().requests("DELETE", site).isEmpty(); }));
    gate->release();
    ASSERT_TRUE(shows(sheet, PublishSheetShowingKind::unpublished));
    EXPECT_EQ(sheet->title()->text(), QStringLiteral("Shop Is Offline"));
    ASSERT_TRUE(sheet->closeButton());
    EXPECT_EQ(sheet->publishButton(), nullptr) << "only Close";
    EXPECT_EQ(sheet->unpublishButton(), nullptr);
    // The model has to forget the link too, since a stored link is what makes a site count as
    // live.
    EXPECT_FALSE(model.link());
}

TEST_F(PublishSheetScreenTest, AFailureOffersTheAgentAFixOnlyWithAHandOffAndReopeningInvitesAgain)
{
    const ScopedRepository sketches = repository(QStringLiteral("Sketches"));
    PublishSheet* sheet = openSheet(sketches);
    ASSERT_TRUE(sheet);
    click(sheet->publishButton());
    ASSERT_TRUE(shows(sheet, PublishSheetShowingKind::failure));
    PublishFailureView* failure = sheet->failureView();
    ASSERT_TRUE(failure);
    // The folder has no page, so the publish ends with the code "files".
    EXPECT_EQ(failure->failure().code, QStringLiteral("files"));
    EXPECT_EQ(failure->heading()->text(), QStringLiteral("It didn't publish"));
    EXPECT_EQ(failure->message()->text(), failure->failure().message);
    EXPECT_FALSE(failure->message()->text().isEmpty());
    ASSERT_TRUE(sheet->closeButton());
    EXPECT_EQ(sheet->publishButton(), nullptr) << "no new attempt from the failure";
    ProminentButton* fix = failure->askAgentButton();
    ASSERT_TRUE(fix);
    EXPECT_EQ(fix->text(), QStringLiteral("Ask Agent to Fix"));
    click(fix);
    // Comparing the whole list shows that one click handed over exactly one prompt, made from the
    // failure on screen.
    EXPECT_EQ(m_handedOver, QStringList{PublishFailurePrompt::agentPrompt(failure->failure())});

    click(sheet->closeButton());
    ASSERT_TRUE(waitUntil([&] { return !m_sheet || !m_sheet->isVisible(); }));
    // A second sheet for the same repository, this time without a hand-off. The failure of the
    // first run must not carry over, so it starts with the invitation.
    sheet = openSheet(sketches, false);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->showing().kind, PublishSheetShowingKind::invitation) << "a new sheet's flags start false";
    click(sheet->publishButton());
    ASSERT_TRUE(shows(sheet, PublishSheetShowingKind::failure));
    ASSERT_TRUE(sheet->failureView());
    EXPECT_EQ(sheet->failureView()->askAgentButton(), nullptr) << "no hand-off given";
}

TEST_F(PublishSheetScreenTest, OpenedWhileAPublishFromElsewhereRunsItShowsTheWorkAndThenItsOutcome)
{
    const ScopedRepository garden = repository(QStringLiteral("Garden"));
    PublishModel& model = PublishModels::shared().model(garden);
    auto gate = std::make_shared<AnswerGate>();
    app().backend().holdPollsWith(gate);
    // Started on the model with no sheet open, as a publish begun elsewhere would be.
    model.publish(false, true, true);
    // With its polls held the run can't leave building, so the sheet is sure to open in the middle
    // of it.
    ASSERT_TRUE(waitUntil([&] { return model.phase() && model.phase()->kind() == PublishPhase::Kind::building; }));

    PublishSheet* sheet = openSheet(garden);
    ASSERT_TRUE(sheet);
    // The sheet notes that it has seen a run in progress; that is why it goes on to the outcome
    // when the run ends.
    EXPECT_TRUE(sheet->hasWatched());
    EXPECT_EQ(sheet->showing().kind, PublishSheetShowingKind::working);
    EXPECT_EQ(sheet->closeButton(), nullptr);

    app().backend().holdPollsWith(nullptr);
    gate->release();
    ASSERT_TRUE(shows(sheet, PublishSheetShowingKind::live)) << "the run's outcome, not the invitation";
    EXPECT_EQ(sheet->title()->text(), QStringLiteral("Garden Is Live"));
}

TEST_F(PublishSheetScreenTest, NoLineOfTheInvitationIsCutShorterThanItsText)
{
    // The two forms of the invitation carry different labels: only the live one has a link.
    const struct {
        const char* what;
        const char* project;
        bool isLive;
    } cases[] = {{"a first publish", "Pond", false}, {"an update of a live site", "Lake", true}};
    for (const auto& example : cases) {
        // Names the case in any failure inside the loop, since both cases run through the same
        // lines.
        SCOPED_TRACE(example.what);
        const ScopedRepository site = repository(QString::fromUtf8(example.project));
        if (example.isLive)
            storeLiveSite(site, app().backend().addProject(QString::fromUtf8(example.project)));
        PublishSheet* sheet = openSheet(site);
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(shows(sheet, PublishSheetShowingKind::invitation));
        EXPECT_EQ(sheet->shownLink() != nullptr, example.isLive);
        // Comparing with an empty list, and not just testing for emptiness, prints each cut label
        // with its sizes on failure.
        EXPECT_EQ(cutLabels(sheet), QStringList());
        sheet->reject();
        ASSERT_TRUE(waitUntil([&] { return !sheet->isVisible(); }));
        // Each case gets a fresh sheet. The fixture's guarded pointer turns null here, so TearDown
        // doesn't delete the sheet a second time.
        delete sheet;
    }
}

} // namespace
} // namespace vosk::screens
