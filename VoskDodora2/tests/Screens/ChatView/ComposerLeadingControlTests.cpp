/*
 * Drives a ComposerLeadingControl through its setters, clicks and menu entries, and checks which
 * control it shows, what it reports and how its glyphs change. The static rules are tested by
 * table first, then live widgets. Host callbacks write names into Taps, so a test can compare what
 * was heard and in which order. Timed changes run on the fixture's VirtualTime, which the tests
 * advance by hand to check exact milliseconds. The last two tests count red pixels in grabbed
 * images and let a chat's view model feed the attachment count.
 */
#include "Screens/ChatView/ComposerLeadingControl.h"

#include "Core/ChatSession/ChatViewModel.h"
#include "Screens/ChatView/ComposerGlyphButton.h"
#include "Storage/ChatModel.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ChatStore.h"
#include "Storage/ProjectLocations.h"

#include "Support/ChatsAndProjects.h"
#include "Support/PinnedFont.h"
#include "Support/ScopedProjectsEnvironment.h"
#include "Support/VirtualTime.h"

#include <QImage>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace vosk::testing {
namespace {

using namespace std::chrono_literals;
using Control = ComposerLeadingControl;
using LeadingKind = ComposerLeadingControl::Kind;

// What the host's actions heard, in order.
struct Taps {
    std::vector<QString> heard;

    // The returned callback keeps a pointer to this object, so the Taps must stay in place and
    // outlive whatever holds the callback.
    std::function<void()> record(const QString& name)
    {
        return [this, name] { heard.push_back(name); };
    }
};

// Separators become "-", so one list comparison checks the grouping of the menu as well as its
// entries and their order.
QStringList titles(const QMenu& menu)
{
    QStringList result;
    for (QAction* action : menu.actions())
        result << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return result;
}

// Gives the first entry with this title, or null if there is none. The callers use the result at
// once, so the title has to be in the menu.
QAction* entry(const QMenu& menu, const QString& title)
{
    for (QAction* action : menu.actions())
        if (action->text() == title)
            return action;
    return nullptr;
}

// Makes a host section with a single entry that records its own title when triggered. The title is
// copied into the callbacks but taps is held by reference, so it must outlive the menu.
Control::MenuContent menuOf(const QString& title, Taps& taps)
{
    return [title, &taps](QMenu& menu) {
        QObject::connect(menu.addAction(title), &QAction::triggered, [&taps, title] { taps.heard.push_back(title); });
    };
}

// Reddish pixels in an image: the red of a symbol drawn in red.
int redPixels(const QImage& image)
{
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            // A pixel counts when red leads both green and blue by more than 80. For example,
            // (255, 60, 50) counts with leads of 195 and 205, but at 0.36 opacity over white it
            // becomes about (255, 185, 181), whose leads of 70 and 74 are too small. White and
            // grey have no lead at all.
            red += colour.red() - colour.green() > 80 && colour.red() - colour.blue() > 80 ? 1 : 0;
        }
    return red;
}

} // namespace

TEST(ComposerLeadingControlRules, TheLeadingControlFollowsTheScreenBesideTheChatAndTheAnnotationMode)
{
    struct Case {
        bool showSimulator;
        bool hasPageMenu;
        bool isAnnotationMode;
        LeadingKind kind;
    };
    // These are all eight combinations. The simulator controls need a simulator without a page
    // menu, and annotation mode doesn't change that; in the other six rows annotation mode alone
    // chooses between the done button and the menu.
    const Case cases[] = {
        {false, false, false, LeadingKind::attachmentMenu},
        {false, false, true, LeadingKind::doneButton},
        {false, true, false, LeadingKind::attachmentMenu},
        {false, true, true, LeadingKind::doneButton},
        {true, true, false, LeadingKind::attachmentMenu},
        {true, true, true, LeadingKind::doneButton},
        {true, false, false, LeadingKind::simulatorControls},
        {true, false, true, LeadingKind::simulatorControls},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.showSimulator << c.hasPageMenu << c.isAnnotationMode);
        EXPECT_EQ(Control::kindFor(c.showSimulator, c.hasPageMenu, c.isAnnotationMode), c.kind);
    }
}

TEST(ComposerLeadingControlRules, TheMenuOpensWhileSourcesAreOpenOrTheHostHasOptions)
{
    struct Case {
        std::size_t pending;
        bool hasProjectMenu;
        bool hasPageMenu;
        bool sourcesEnabled;
        bool opens;
    };
    // The sources close at five pending attachments: 4 still leaves room for one more, 5 does not.
    // Past that point either host menu is enough to keep the button usable, though the sources
    // themselves stay closed.
    const Case cases[] = {
        {0, false, false, true, true},  {4, false, false, true, true},  {5, false, false, false, false},
        {6, false, false, false, false}, {5, true, false, false, true}, {5, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pending << c.hasProjectMenu << c.hasPageMenu);
        EXPECT_EQ(Control::areSourcesEnabled(c.pending), c.sourcesEnabled);
        EXPECT_EQ(Control::canOpenAttachmentMenu(c.pending, c.hasProjectMenu, c.hasPageMenu), c.opens);
    }
}

class ComposerLeadingControlTest : public ::testing::Test {
protected:
    std::unique_ptr<Control> make(Control::Inputs inputs)
    {
        // The control gets no parent, so the caller owns it, and it takes its timing from the
        // fixture's virtual clock. Tests keep it in a local variable, which is destroyed before
        // the fixture's time and taps that it refers to.
        auto control = std::make_unique<Control>(std::move(inputs), nullptr, time.schedule());
        // Without this the isVisible() checks would fail, as a Qt widget is not visible until it
        // and its parents are shown.
        control->show();
        return control;
    }

    PinnedFont font;
    VirtualTime time;
    Taps taps;
};

TEST_F(ComposerLeadingControlTest, EachSourceTakesTheFocusThenRunsItsOwnActionElseTheSharedOne)
{
    struct Case {
        const char* name;
        bool ownActions;
        bool sharedAction;
        std::vector<QString> heard;
    };
    // The focus callback is expected before each action, and even when no action is set. The last
    // row sets the shared action too, so the absence of "attach" shows that a source's own action
    // replaces it.
    const Case cases[] = {
        {"no actions", false, false, {"focus", "focus", "focus", "focus"}},
        {"the chat's one action", false, true,
         {"focus", "attach", "focus", "attach", "focus", "attach", "focus", "attach"}},
        {"one per source", true, true,
         {"focus", "photos", "focus", "files", "focus", "sketch", "focus", "camera"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's taps serve all rows of the loop, so what the previous row recorded has to
        // go first.
        taps.heard.clear();
        Control::Inputs inputs;
        inputs.actions.onInputFocusLost = taps.record(QStringLiteral("focus"));
        if (c.sharedAction)
            inputs.actions.onAttachmentTap = taps.record(QStringLiteral("attach"));
        if (c.ownActions) {
            inputs.actions.onPhotosTap = taps.record(QStringLiteral("photos"));
            inputs.actions.onFilesTap = taps.record(QStringLiteral("files"));
            inputs.actions.onSketchTap = taps.record(QStringLiteral("sketch"));
            inputs.actions.onAttachmentCameraTap = taps.record(QStringLiteral("camera"));
        }
        auto control = make(std::move(inputs));
        EXPECT_EQ(control->kind(), LeadingKind::attachmentMenu);
        EXPECT_TRUE(control->menuButton()->isVisible());
        EXPECT_TRUE(control->menuButton()->isEnabled());
        EXPECT_EQ(control->menuButton()->accessibleName(), QStringLiteral("Attachments and project options"));
        const QMenu& menu = *control->attachmentMenu();
        // Stops the test here if an entry is missing, before the loop below triggers the entries
        // by title.
        ASSERT_EQ(titles(menu), (QStringList{"Photos", "Files", "Sketch", "Camera"}));
        for (const QString& title : titles(menu))
            entry(menu, title)->trigger();
        EXPECT_EQ(taps.heard, c.heard);
    }
}

TEST_F(ComposerLeadingControlTest, AtFivePendingTheSourcesCloseAndOnlyTheHostsOptionsKeepTheMenuOpen)
{
    auto control = make({});
    control->setPendingAttachmentCount(4);
    EXPECT_TRUE(entry(*control->attachmentMenu(), QStringLiteral("Photos"))->isEnabled()) << "a fifth is allowed";
    EXPECT_EQ(control->menuButton()->drawnOpacity(), 1);

    control->setPendingAttachmentCount(5);
    EXPECT_FALSE(entry(*control->attachmentMenu(), QStringLiteral("Camera"))->isEnabled());
    EXPECT_FALSE(control->menuButton()->isEnabled());
    EXPECT_DOUBLE_EQ(control->menuButton()->drawnOpacity(), 0.36);

    // Both host sections are set while five attachments are pending. The button opens again, but
    // only the host's entries are usable: "Files" stays disabled below.
    control->setProjectMenu(menuOf(QStringLiteral("Project Settings"), taps));
    control->setPageMenu(menuOf(QStringLiteral("Reload Page"), taps));
    EXPECT_TRUE(control->menuButton()->isEnabled());
    const QMenu& menu = *control->attachmentMenu();
    EXPECT_EQ(titles(menu), (QStringList{"Photos", "Files", "Sketch", "Camera", "-", "Project Settings", "-",
                                         "Reload Page"}));
    EXPECT_FALSE(entry(menu, QStringLiteral("Files"))->isEnabled());
    entry(menu, QStringLiteral("Project Settings"))->trigger();
    entry(menu, QStringLiteral("Reload Page"))->trigger();
    EXPECT_EQ(taps.heard, (std::vector<QString>{"Project Settings", "Reload Page"}));

    EXPECT_FALSE(control->cameraButton()->isVisible());
    // The page menu set above is still there, so this is the row with a simulator flag and a page
    // menu in the rules table, not the simulator controls.
    control->setShowSimulator(true);
    EXPECT_EQ(control->kind(), LeadingKind::attachmentMenu) << "beside a web page the menu stays";
    control->setSimulatorControlDisabled(true);
    EXPECT_TRUE(control->menuButton()->isEnabled()) << "the menu ignores the simulator's state";
}

TEST_F(ComposerLeadingControlTest, BesideASimulatorCameraAndAnnotateActAndFollowTheirState)
{
    Control::Inputs inputs;
    inputs.showSimulator = true;
    inputs.actions.onCameraTap = taps.record(QStringLiteral("camera"));
    inputs.actions.onAnnotationTap = taps.record(QStringLiteral("annotate"));
    // Set only to show that it stays silent: the simulator's camera and annotate buttons have
    // callbacks of their own.
    inputs.actions.onAttachmentTap = taps.record(QStringLiteral("attach"));
    auto control = make(std::move(inputs));
    ASSERT_EQ(control->kind(), LeadingKind::simulatorControls);
    EXPECT_FALSE(control->menuButton()->isVisible());
    ComposerGlyphButton* camera = control->cameraButton();
    ComposerGlyphButton* annotate = control->annotateButton();
    EXPECT_TRUE(camera->isVisible() && annotate->isVisible());
    EXPECT_GE(camera->width(), 44);
    EXPECT_GE(annotate->height(), 44);
    EXPECT_EQ(camera->accessibleName(), QStringLiteral("Camera"));
    EXPECT_EQ(annotate->accessibleName(), QStringLiteral("Annotate"));
    EXPECT_EQ(annotate->symbolName(), QStringLiteral("pencil.and.outline"));
    EXPECT_FALSE(annotate->isRed());

    QTest::mouseClick(camera, Qt::LeftButton);
    QTest::mouseClick(annotate, Qt::LeftButton);
    EXPECT_EQ(taps.heard, (std::vector<QString>{"camera", "annotate"}));

    // Name, symbol and colour change at once, while the opacity starts again at 0 and follows the
    // clock. It is partly up after 75 ms and full after 75 + 80 = 155 ms. The camera's glyph did
    // not change, so it must not fade.
    control->setAnnotationMode(true);
    EXPECT_EQ(control->kind(), LeadingKind::simulatorControls);
    EXPECT_EQ(annotate->symbolName(), QStringLiteral("checkmark"));
    EXPECT_EQ(annotate->symbolOpacity(), 0) << "the new glyph fades in";
    time.advance(75ms);
    EXPECT_GT(annotate->symbolOpacity(), 0);
    EXPECT_LT(annotate->symbolOpacity(), 1);
    time.advance(80ms);
    EXPECT_EQ(annotate->symbolOpacity(), 1);
    EXPECT_EQ(camera->symbolOpacity(), 1);
    EXPECT_TRUE(annotate->isRed());
    EXPECT_FALSE(camera->isRed());
    EXPECT_EQ(annotate->accessibleName(), QStringLiteral("Done annotating"));

    // The two earlier taps are still in the list, so a size of 2 means that neither click below
    // was reported.
    control->setSimulatorControlDisabled(true);
    QTest::mouseClick(camera, Qt::LeftButton);
    QTest::mouseClick(annotate, Qt::LeftButton);
    EXPECT_EQ(taps.heard.size(), 2U) << "disabled controls ignore taps";
    EXPECT_DOUBLE_EQ(camera->drawnOpacity(), 0.36);
    EXPECT_DOUBLE_EQ(annotate->drawnOpacity(), 0.36);

    // This callback adds no entry, but setting it is enough to count as having a page menu. With
    // the simulator and annotation mode still on, the kind moves to the done button, which also
    // takes over the disabled state.
    control->setPageMenu([](QMenu&) {});
    EXPECT_EQ(control->kind(), LeadingKind::doneButton) << "beside a web page, annotating";
    EXPECT_TRUE(control->doneButton()->isVisible());
    EXPECT_FALSE(control->doneButton()->isEnabled());
    control->setSimulatorControlDisabled(false);
    QTest::mouseClick(control->doneButton(), Qt::LeftButton);
    // The done button reports through the same callback as the annotate button, so the host hears
    // one name for both ways of leaving annotation mode.
    EXPECT_EQ(taps.heard.back(), QStringLiteral("annotate"));
    EXPECT_EQ(control->doneButton()->accessibleName(), QStringLiteral("Done annotating"));
}

TEST_F(ComposerLeadingControlTest, EachSwitchOfAnnotationDrawsTheGlyphOnceEvenWhenSwitchesComeQuickly)
{
    auto control = make({});
    EXPECT_FALSE(control->isAnnotationIconDrawingOn());
    control->setAnnotationMode(true);
    EXPECT_EQ(control->kind(), LeadingKind::doneButton);
    EXPECT_FALSE(control->isAnnotationIconDrawingOn()) << "off first";
    // Advancing by zero runs the work that is already due without moving the clock, which
    // separates the "off" of the switch from the "on" that follows it.
    time.advance(0ms);
    EXPECT_TRUE(control->isAnnotationIconDrawingOn()) << "on at the next turn";
    EXPECT_TRUE(control->doneButton()->isDrawingOn());
    time.advance(300ms);

    // The second switch comes at 300 ms, while the first draw would run until 480 ms. The steps
    // below reach 480 ms, where the old end must have no effect, then 779 ms, still drawing, and
    // 780 ms, which is 300 + 480 and the true end.
    control->setAnnotationMode(false);
    EXPECT_EQ(control->kind(), LeadingKind::attachmentMenu);
    EXPECT_FALSE(control->isAnnotationIconDrawingOn());
    time.advance(0ms);
    EXPECT_TRUE(control->isAnnotationIconDrawingOn());
    time.advance(180ms);
    EXPECT_TRUE(control->isAnnotationIconDrawingOn()) << "the first switch's end does not cut the second draw short";
    time.advance(299ms);
    EXPECT_TRUE(control->isAnnotationIconDrawingOn());
    time.advance(1ms);
    EXPECT_FALSE(control->isAnnotationIconDrawingOn()) << "0.48 s after the second switch";
    time.advance(2s);
    EXPECT_FALSE(control->isAnnotationIconDrawingOn());
}

TEST_F(ComposerLeadingControlTest, TheDoneGlyphIsDrawnInRedAndFadedWhileDisabled)
{
    QWidget window;
    // The palette passes down to the child control, and a white ground adds no reddish pixels, so
    // the count belongs to the glyph.
    window.setPalette(QPalette(Qt::white));
    window.setAutoFillBackground(true);
    Control::Inputs inputs;
    inputs.isAnnotationMode = true;
    // The window is the parent and deletes the control at the end of the test, so there is no
    // unique_ptr here.
    auto* control = new Control(std::move(inputs), &window, time.schedule());
    window.resize(100, 60);
    window.show();
    // One second is longer than the 0.48 s of a draw, so the image shows the finished glyph and
    // not a stage of its animation.
    time.advance(1s);
    const QImage enabled = control->doneButton()->grab().toImage();
    EXPECT_GT(redPixels(enabled), 10);

    control->setSimulatorControlDisabled(true);
    const QImage disabled = control->doneButton()->grab().toImage();
    // Compares with the enabled image rather than a fixed number, so the check doesn't depend on
    // how many pixels the glyph covers. The minimum of 10 above makes sure there was red to lose.
    EXPECT_LT(redPixels(disabled), redPixels(enabled) / 2) << "drawn at 0.36 opacity";
}

TEST_F(ComposerLeadingControlTest, ThePendingAttachmentsOfTheChatCloseTheSources)
{
    tests::ScopedProjectsEnvironment environment;
    auto locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> projects = tests::openChatsAndGardenProject(environment, locations);
    {
        // The inner block ends the control first and then the model it follows, as locals go in
        // reverse order, and both are gone before the chats and projects are closed.
        ChatViewModel model(duzudevi::ChatStore::shared().createThread(std::nullopt, QStringLiteral("Chat")));
        auto control = make({});
        control->followViewModel(&model);
        EXPECT_TRUE(control->menuButton()->isEnabled());
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        // Five copies of one picture are enough, since the limit goes by the number of
        // attachments. The count reaches the control through the model, without a call to
        // setPendingAttachmentCount in the test.
        model.setPendingAttachments(std::vector<ChatAttachment>(5, ChatAttachment::image(picture)));
        EXPECT_EQ(control->pendingAttachmentCount(), 5U);
        EXPECT_FALSE(control->menuButton()->isEnabled());
        model.setPendingAttachments({});
        EXPECT_TRUE(control->menuButton()->isEnabled());
    }
    tests::closeChatsAndProjects(projects);
}

} // namespace vosk::testing
