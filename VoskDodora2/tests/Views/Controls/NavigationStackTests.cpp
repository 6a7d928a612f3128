/*
 * Drives a NavigationStack through the calls a window would make and checks what its bar and pages
 * show afterwards. Pages come from a destination function that turns each path value into a
 * widget, while a page's NavigationItem supplies the title, controls and back button setting that
 * the bar displays for the page on top. Deletions and layout passes are posted events here, so
 * several tests send those events by hand before they look at the outcome. Visibility checks need
 * a window on screen, which is why the stacks are shown and awaited first.
 */
#include "Views/Controls/NavigationStack.h"

#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Support/PinnedFont.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::navigation_stack_tests {
namespace {

using testing::PinnedFont;

// The page is a bare label without a parent, and its title is attached from outside through
// NavigationItem::of, so any widget can serve as a page.
QWidget* titledPage(const QString& title)
{
    auto* page = new QLabel(title);
    NavigationItem::of(page)->setTitle(title);
    return page;
}

// Member order matters: the font is pinned before any widget exists, and root must be set before
// stack, whose initializer takes it. On destruction the stack goes first and the font last. The
// fixture itself does not delete root.
struct Fixture {
    Fixture() : root(titledPage(QStringLiteral("Root"))), stack(root)
    {
        // An empty string gives no page, which lets a test build a path that breaks off partway.
        stack.setDestination([](const QVariant& value) -> QWidget* {
            if (value.toString().isEmpty())
                return nullptr;
            return titledPage(value.toString());
        });
        stack.resize(400, 300);
        stack.show();
        // An ASSERT macro returns from its function and so cannot be used in a constructor; a
        // window that fails to appear is reported here, but the test body still runs.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&stack));
    }

    PinnedFont font;
    QWidget* root;
    NavigationStack stack;
};

TEST(NavigationStack, ShowsTheTopPageWithItsTitleAndABackControlAboveTheRoot)
{
    Fixture fixture;
    EXPECT_EQ(fixture.stack.topPage(), fixture.root);
    EXPECT_EQ(fixture.stack.titleLabel()->text(), "Root");
    EXPECT_FALSE(fixture.stack.backButton()->isVisible());

    fixture.stack.push(QStringLiteral("a.txt"));
    // The root is not counted: one push gives depth 1, and the path holds that one value.
    ASSERT_EQ(fixture.stack.depth(), 1);
    EXPECT_TRUE(fixture.stack.topPage()->isVisible());
    EXPECT_FALSE(fixture.root->isVisible());
    EXPECT_EQ(fixture.stack.titleLabel()->text(), "a.txt");
    EXPECT_TRUE(fixture.stack.backButton()->isVisible());
    EXPECT_EQ(fixture.stack.path(), QVariantList{QStringLiteral("a.txt")});
}

TEST(NavigationStack, TheBackControlPopsAndDeletesTheTopPage)
{
    Fixture fixture;
    int changes = 0;
    QObject::connect(&fixture.stack, &NavigationStack::pathChanged, [&] { ++changes; });
    fixture.stack.push(QStringLiteral("a"));
    // The QPointer turns null when the page is destroyed, so it can be tested afterwards where a
    // raw pointer would dangle.
    QPointer<QWidget> pushed = fixture.stack.topPage();
    QTest::mouseClick(fixture.stack.backButton(), Qt::LeftButton);
    EXPECT_EQ(fixture.stack.depth(), 0);
    EXPECT_EQ(fixture.stack.topPage(), fixture.root);
    EXPECT_EQ(fixture.stack.titleLabel()->text(), "Root");
    // One change for the push and one for the click on the back control.
    EXPECT_EQ(changes, 2);
    // The popped page waits for a deferred delete, which does not arrive by itself in a test
    // without a running event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pushed.isNull());
}

TEST(NavigationStack, SettingThePathKeepsTheMatchingPagesFromTheBottom)
{
    struct Case {
        QVariantList before;
        QVariantList after;
        // How many of the pages before are still there.
        int kept;
    };
    // Matching runs by position from the bottom and stops at the first difference. From a, b to a,
    // c the first page stays; from a to b, a nothing stays, because the old a stood at position 0
    // and the new one stands at 1.
    const QList<Case> cases{
        {{"a", "b"}, {"a", "c"}, 1},
        {{"a", "b"}, {"a", "b", "c"}, 2},
        {{"a", "b"}, {}, 0},
        {{"a"}, {"b", "a"}, 0},
        // A value without a page stops the path there.
        {{}, {"a", "", "b"}, 0},
    };
    for (const Case& test : cases) {
        // A new stack for each case, so no page or path is carried over from the one before.
        Fixture fixture;
        fixture.stack.setPath(test.before);
        // These pointers are kept for comparing addresses and are not followed later, since
        // setPath may discard the pages behind them.
        const QList<QWidget*> before = fixture.stack.pushedPages();
        fixture.stack.setPath(test.after);
        const QList<QWidget*> after = fixture.stack.pushedPages();
        for (int index = 0; index < test.kept; ++index)
            EXPECT_EQ(after.value(index), before.value(index));
        // The first page past the kept ones must be a new widget, which can be checked only where
        // both paths reach that far. From a, b to a, c this compares position 1; from a, b to a,
        // b, c there is no old page at position 2.
        if (test.kept < before.size() && test.kept < after.size()) {
            EXPECT_NE(after.value(test.kept), before.value(test.kept));
        }
        QVariantList expected;
        // The expected path ends before the first empty value: a, empty, b comes down to a alone,
        // and the b behind the gap is not reached.
        for (const QVariant& value : test.after) {
            if (value.toString().isEmpty())
                break;
            expected.append(value);
        }
        EXPECT_EQ(fixture.stack.path(), expected);
        EXPECT_EQ(fixture.stack.titleLabel()->text(), expected.isEmpty() ? "Root" : expected.last().toString());
    }
}

TEST(NavigationStack, ALongTitleIsCutShortAndNeverWidensTheBar)
{
    Fixture fixture;
    const QString name = QStringLiteral("a-file-name-far-too-long-for-any-bar-of-a-narrow-window-at-all-whatever-its-font.txt");
    fixture.stack.push(name);
    fixture.stack.resize(260, 300);
    // Carries out the pending layout now, so the label has its new width and its shortened text
    // before they are read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // If the bar asked for the width of the whole name, the window could not be narrowed to 260.
    EXPECT_LE(fixture.stack.bar()->minimumSizeHint().width(), 260);
    // The stack and the accessible name keep the full title; only the label's visible text is
    // shortened.
    EXPECT_EQ(fixture.stack.title(), name);
    EXPECT_EQ(fixture.stack.titleLabel()->accessibleName(), name);
    const QString shown = fixture.stack.titleLabel()->text();
    // U+2026 is the ellipsis character. With it chopped off, the rest must be a prefix of the
    // name, so the cut is at the end and not in the middle.
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(name.startsWith(shown.chopped(1)));
    EXPECT_GT(fixture.stack.backButton()->width(), 0);

    fixture.stack.resize(2000, 300);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Getting the full name back shows that the text is shortened from the kept title, not from
    // what the label last displayed.
    EXPECT_EQ(fixture.stack.titleLabel()->text(), name);
}

TEST(NavigationStack, TheBarShowsOnlyTheTopPagesControlsAndGivesThemBack)
{
    Fixture fixture;
    auto* close = new QToolButton;
    auto* share = new QToolButton;
    NavigationItem::of(fixture.root)->setLeading({close});
    NavigationItem::of(fixture.root)->setTrailing({share});
    // The root is already on top, so its controls move into the bar and appear during the setter
    // call, without an event being processed.
    EXPECT_TRUE(close->isVisible());
    EXPECT_TRUE(share->isVisible());
    EXPECT_TRUE(fixture.stack.bar()->isAncestorOf(close));
    // Controls given to a bar already on screen get their full size.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_GE(close->width(), close->sizeHint().width());
    EXPECT_GE(share->width(), share->sizeHint().width());
    // The buttons may sit in a nested container, so their corners are mapped into the bar's
    // coordinates before they are compared with the label's position.
    EXPECT_LT(close->mapTo(fixture.stack.bar(), QPoint()).x(), fixture.stack.titleLabel()->x());
    EXPECT_GT(share->mapTo(fixture.stack.bar(), QPoint()).x(), fixture.stack.titleLabel()->geometry().right());

    fixture.stack.push(QStringLiteral("a"));
    EXPECT_FALSE(close->isVisible());
    EXPECT_FALSE(share->isVisible());
    // A covered page gets its controls back as children, so they stay with it and can return to
    // the bar when it is on top again.
    EXPECT_EQ(close->parentWidget(), fixture.root);

    fixture.stack.pop();
    EXPECT_TRUE(close->isVisible());
    EXPECT_TRUE(fixture.stack.bar()->isAncestorOf(share));
}

TEST(NavigationStack, ATitleViewStandsInTheTitlesPlaceWhileItsPageIsOnTop)
{
    Fixture fixture;
    auto* picker = new QToolButton;
    NavigationItem::of(fixture.root)->setTitleView(picker);
    EXPECT_TRUE(fixture.stack.bar()->isAncestorOf(picker));
    EXPECT_TRUE(picker->isVisible());
    EXPECT_FALSE(fixture.stack.titleLabel()->isVisible());

    fixture.stack.push(QStringLiteral("a"));
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(picker->parentWidget(), fixture.root);
    EXPECT_TRUE(fixture.stack.titleLabel()->isVisible());
    EXPECT_EQ(fixture.stack.titleLabel()->text(), "a");

    fixture.stack.pop();
    EXPECT_TRUE(picker->isVisible());
    // Watches the old title view: taking it away brings the label back at once, while the widget
    // itself is destroyed only with the deferred deletes.
    QPointer<QToolButton> replaced(picker);
    NavigationItem::of(fixture.root)->setTitleView(nullptr);
    EXPECT_TRUE(fixture.stack.titleLabel()->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(replaced);
}

TEST(NavigationStack, APageDescribedOnlyAfterItCameOnTopShowsItsTitleAndControls)
{
    PinnedFont font;
    // Built without the fixture, whose root has its title before the stack is made. Here the title
    // and the control come when the page is already on screen, so the bar has to follow changes in
    // the item.
    auto* root = new QLabel(QStringLiteral("plain"));
    NavigationStack stack(root);
    stack.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stack));
    auto* share = new QToolButton;
    NavigationItem::of(root)->setTitle(QStringLiteral("Later"));
    NavigationItem::of(root)->setTrailing({share});
    EXPECT_EQ(stack.titleLabel()->text(), "Later");
    EXPECT_TRUE(stack.bar()->isAncestorOf(share));
    EXPECT_TRUE(share->isVisible());
}

TEST(NavigationStack, AReplacedControlLeavesTheBarAtOnce)
{
    Fixture fixture;
    QPointer<QToolButton> close = new QToolButton;
    NavigationItem::of(fixture.root)->setLeading({close.data()});
    ASSERT_TRUE(close->isVisible());
    auto* back = new QToolButton;
    NavigationItem::of(fixture.root)->setLeading({back});
    EXPECT_TRUE(back->isVisible());
    // No deferred delete has been sent yet, so the old button must still exist; the next line
    // follows the pointer.
    ASSERT_FALSE(close.isNull()) << "it is deleted later";
    EXPECT_FALSE(close->isVisible()) << "no click reaches it meanwhile";
}

TEST(NavigationStack, ControlsInTheBarGoWithTheirPage)
{
    Fixture fixture;
    fixture.stack.push(QStringLiteral("a"));
    // At the time of the pop this control is inside the bar and not inside its page, yet it has to
    // be destroyed along with the page.
    QPointer<QToolButton> control = new QToolButton;
    NavigationItem::of(fixture.stack.topPage())->setTrailing({control.data()});
    ASSERT_TRUE(fixture.stack.bar()->isAncestorOf(control));
    // The raw pointer stays usable after the pop because the page is deleted later; the two
    // lookups must come before the deferred deletes are sent.
    QWidget* page = fixture.stack.topPage();
    fixture.stack.pop();
    // Popped, it no longer counts as the stack's while it waits to go.
    EXPECT_EQ(fixture.stack.pageHolding(page), nullptr);
    EXPECT_EQ(NavigationStack::of(page), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(control.isNull());
}

TEST(NavigationStack, LeavesOutTheBackControlWhileTheTopPageHidesIt)
{
    Fixture fixture;
    fixture.stack.push(QStringLiteral("Editing"));
    QWidget* editing = fixture.stack.topPage();
    // The setting belongs to this page's item. The bar reads it again when the top page changes
    // and when the setting itself changes, as the steps below go through in turn.
    NavigationItem::of(editing)->setHidesBackButton(true);
    EXPECT_FALSE(fixture.stack.backButton()->isVisible());
    fixture.stack.push(QStringLiteral("Above"));
    EXPECT_TRUE(fixture.stack.backButton()->isVisible()) << "only while that page is on top";
    fixture.stack.pop();
    EXPECT_FALSE(fixture.stack.backButton()->isVisible());
    NavigationItem::of(editing)->setHidesBackButton(false);
    EXPECT_TRUE(fixture.stack.backButton()->isVisible());
}

TEST(NavigationStack, DismissPopsAPushedPageAndClosesADialogAtTheRoot)
{
    Fixture fixture;
    fixture.stack.push(QStringLiteral("a"));
    fixture.stack.push(QStringLiteral("b"));
    // A plain child of the lower page a, with b above it. Dismissing from here removes a and
    // everything on top of it, so the depth falls from 2 to 0, not to 1.
    auto* inner = new QWidget(fixture.stack.pushedPages().at(0));
    EXPECT_EQ(NavigationStack::of(inner), &fixture.stack);
    EXPECT_TRUE(NavigationStack::dismiss(inner));
    EXPECT_EQ(fixture.stack.depth(), 0);

    // At the root there is no page to pop, so dismiss closes the dialog around the stack instead.
    // The dialog is a local variable and owns the stack through its parent pointer.
    QDialog dialog;
    auto* root = new QLabel(QStringLiteral("root"));
    auto* stack = new NavigationStack(root, &dialog);
    (new QVBoxLayout(&dialog))->addWidget(stack);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(NavigationStack::dismiss(root));
    EXPECT_FALSE(dialog.isVisible());

    // A widget outside any stack gives no stack, and dismiss reports false because it had nothing
    // to do.
    QLabel loose;
    EXPECT_EQ(NavigationStack::of(&loose), nullptr);
    EXPECT_FALSE(NavigationStack::dismiss(&loose));
}

} // namespace
} // namespace vosk::navigation_stack_tests
