/*
 * Checks which ways of closing a dialog a NoInteractiveDismiss guard refuses. Each test builds a
 * Sheet with no guard, a plain guard or a guard with a condition, shows it, and then tries Escape,
 * the window manager's close, or the sheet's own button or close(). The sheet must be shown before
 * the window manager's close is imitated, as that goes through its platform window.
 */
#include "Views/Bridges/NoInteractiveDismiss.h"

#include <QCloseEvent>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

namespace vosk {
namespace {

// A sheet with a text field and its own Done button.
class Sheet : public QDialog {
public:
    // A non-empty condition decides by itself and guarded is then not looked at; without one,
    // guarded chooses between the plain guard and none.
    explicit Sheet(bool guarded, std::function<bool()> refuses = {})
    {
        auto* layout = new QVBoxLayout(this);
        field = new QLineEdit(this);
        done = new QPushButton(QStringLiteral("Done"), this);
        layout->addWidget(field);
        layout->addWidget(done);
        connect(done, &QPushButton::clicked, this, &QDialog::accept);
        if (refuses)
            new NoInteractiveDismiss(this, std::move(refuses));
        else if (guarded)
            new NoInteractiveDismiss(this);
    }

    QLineEdit* field = nullptr;
    QPushButton* done = nullptr;
};

// The window manager's close button reaches the widget through its
// platform window, which hands the widget a spontaneous close event.
void closeFromWindowManager(QWidget& window)
{
    // The event goes to the QWindow and not to the widget, since calling close() would be the
    // application's own close. windowHandle() is null until the native window exists.
    QCloseEvent close;
    QCoreApplication::sendEvent(window.windowHandle(), &close);
}

TEST(NoInteractiveDismiss, OnlyTheSheetsOwnButtonsCloseIt)
{
    Sheet sheet(true);
    sheet.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    // A plain guard also takes the close button off the title bar.
    EXPECT_FALSE(sheet.windowFlags().testFlag(Qt::WindowCloseButtonHint));

    // Escape is tried from the field, which passes on keys it does not use to its parent, and on
    // the dialog directly.
    QTest::keyClick(sheet.field, Qt::Key_Escape);
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_TRUE(sheet.isVisible()) << "Escape does not reject the sheet";
    closeFromWindowManager(sheet);
    EXPECT_TRUE(sheet.isVisible()) << "the window manager's close is refused";

    QTest::keyClick(sheet.field, Qt::Key_A);
    EXPECT_EQ(sheet.field->text(), QStringLiteral("a")) << "other keys still reach the sheet's controls";

    // The button leads to accept(), a path the guard must leave open.
    sheet.done->click();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
}

TEST(NoInteractiveDismiss, TheSheetsOwnCloseStillWorks)
{
    Sheet sheet(true);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    // close() called by code is accepted under the same guard that refuses the window manager's.
    EXPECT_TRUE(sheet.close());
    EXPECT_FALSE(sheet.isVisible());
}

TEST(NoInteractiveDismiss, AConditionalGuardRefusesOnlyWhileItsConditionHolds)
{
    // Captured by reference, so changing it later alters the answer of the guard already
    // installed.
    bool busy = true;
    Sheet sheet(true, [&] { return busy; });
    sheet.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    // With a condition the sheet may become closable at any time, so its close button is not
    // removed.
    EXPECT_TRUE(sheet.windowFlags().testFlag(Qt::WindowCloseButtonHint)) << "the close button stays";
    QTest::keyClick(&sheet, Qt::Key_Escape);
    closeFromWindowManager(sheet);
    EXPECT_TRUE(sheet.isVisible());

    busy = false;
    closeFromWindowManager(sheet);
    EXPECT_FALSE(sheet.isVisible());
    // The same sheet is opened again to try Escape, since the close before it has used up the
    // first showing.
    sheet.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Rejected);
}

TEST(NoInteractiveDismiss, AnUnguardedSheetClosesAsEver)
{
    // Shows that the imitated Escape and close do end an ordinary dialog, so the refusals in the
    // other tests come from the guard. Two sheets are needed, one for each way.
    Sheet escaped(false);
    escaped.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&escaped));
    QTest::keyClick(escaped.field, Qt::Key_Escape);
    EXPECT_FALSE(escaped.isVisible());
    EXPECT_EQ(escaped.result(), QDialog::Rejected);

    Sheet closed(false);
    closed.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&closed));
    closeFromWindowManager(closed);
    EXPECT_FALSE(closed.isVisible());
}

} // namespace
} // namespace vosk
