/*
 * Exercises the licence list and the page behind its rows, using made-up licenses and text files
 * in a temporary folder. A click or the Return key on a row pushes a LicenseTextView onto the
 * NavigationStack. That view reads its file when shown, splits the text into paragraphs and lays
 * out each as one block of a text document. Paragraphs and blocks are compared separately, so a
 * wrong split and a wrong layout fail on different lines.
 */
#include "Screens/Licenses/LicenseTextView.h"
#include "Screens/Licenses/LicensesView.h"

#include "Views/Controls/NavigationStack.h"
#include "Support/PinnedFont.h"

#include "TemporaryFolder.h"
#include "ScopedHangGuard.h"

#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace vosk {
namespace {

// The first row contains angle brackets, an ampersand and a tag, which a label that treated its
// text as rich text would hide or restyle.
const QList<ThirdPartyLicense> listedLicenses{
    {"First <mail@host>", "MIT & <b>Expat</b>", "License-First", "txt", std::nullopt},
    {"Second", "GPL-2", "License-Second", "txt", std::nullopt},
};

// Gives the texts in the order findChildren meets the labels. The tests rely on the name coming
// first and the license second.
QStringList rowTexts(const LicensesView& view, int row)
{
    QStringList texts;
    QWidget* widget = view.list()->itemWidget(view.list()->item(row));
    for (const QLabel* label : widget->findChildren<QLabel*>())
        texts.append(label->text());
    return texts;
}

// Returns the blocks as the document holds them. A line break inside a block shows up as
// QChar::LineSeparator, not as "\n".
QStringList blockTexts(const QTextBrowser* browser)
{
    QStringList texts;
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next())
        texts.append(block.text());
    return texts;
}

TEST(LicensesViewTest, ShowsEachRowsNameOverItsLicenseAsPlainText)
{
    testing::PinnedFont font;
    LicensesView view(listedLicenses);
    ASSERT_EQ(view.list()->count(), 2);
    EXPECT_EQ(rowTexts(view, 0), (QStringList{"First <mail@host>", "MIT & <b>Expat</b>"}));
    EXPECT_EQ(rowTexts(view, 1), (QStringList{"Second", "GPL-2"}));
    // text() returns the string as it was set, whatever the format, so comparing texts alone would
    // not notice a label that renders tags.
    for (const QLabel* label : view.list()->itemWidget(view.list()->item(0))->findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

TEST(LicensesViewTest, AClickOrTheActivatingKeyPushesTheRowsPageOntoTheStack)
{
    testing::PinnedFont font;
    auto* view = new LicensesView(listedLicenses);
    NavigationStack stack(view);
    stack.resize(520, 600);
    stack.show();
    EXPECT_EQ(stack.title(), "Licenses");

    const QRect second = view->list()->visualItemRect(view->list()->item(1));
    // The click goes to the viewport and not to the list, because visualItemRect gives viewport
    // coordinates.
    QTest::mouseClick(view->list()->viewport(), Qt::LeftButton, {}, second.center());

    // The depth does not count the root page, so one pushed page gives 1.
    ASSERT_EQ(stack.depth(), 1);
    auto* page = qobject_cast<LicenseTextView*>(stack.topPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->license(), listedLicenses[1]);
    EXPECT_EQ(stack.title(), "Second");

    // Returns to the list first, so that a depth of 1 further down can only come from the key
    // press.
    stack.pop();
    view->list()->setCurrentRow(0);
    QTest::keyClick(view->list(), Qt::Key_Return);
    ASSERT_EQ(stack.depth(), 1) << "the key that activates a row opens it once";
    EXPECT_EQ(qobject_cast<LicenseTextView*>(stack.topPage())->license(), listedLicenses[0]);
}

TEST(LicensesViewTest, ALongLicenseNameWrapsInARowAsWideAsTheList)
{
    testing::PinnedFont font;
    const QList<ThirdPartyLicense> licenses{{"GLib",
        "LGPL-2+ and LGPL-2.1+ and FSFULLR and CC0-1.0 and Janik-permissive and Iconv-PD and Mingw-PD", "License-GLib",
        "txt", std::nullopt}};
    LicensesView view(licenses);
    view.resize(320, 400);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    QListWidget* list = view.list();
    auto* licenseName = list->itemWidget(list->item(0))->findChildren<QLabel*>().last();
    // Gives the layout time to fit the row to the viewport, since the checks below measure the
    // final size.
    ASSERT_TRUE(QTest::qWaitFor([&] { return licenseName->width() <= list->viewport()->width(); },
                                testsupport::hangLimitInMilliseconds));
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    // Two separate conditions: a label taller than one line has wrapped, and a label at least as
    // tall as heightForWidth asks for shows all of its wrapped lines.
    EXPECT_GT(licenseName->height(), QFontMetrics(licenseName->font()).height()) << "on more than one line";
    EXPECT_GE(licenseName->height(), licenseName->heightForWidth(licenseName->width())) << "cut";
}

class LicenseTextViewTest : public ::testing::Test {
protected:
    testing::PinnedFont font;
    testsupport::TemporaryFolder root;
    // The resource and the extension make up the file name, so the tests write "License-Thing.txt"
    // into root.
    const ThirdPartyLicense license{"Thing", "MIT", "License-Thing", "txt", std::nullopt};
};

TEST_F(LicenseTextViewTest, ShowsOneSpacedSelectableBlockPerParagraph)
{
    // Covers both treatments of a single line break. The short lines of the first paragraph stay
    // apart, while the two lines of 60 characters are joined by a space into one of 121. The empty
    // line between them separates the paragraphs.
    root.writeFile("License-Thing.txt",
        "Copyright <mail@host>\nAll rights\n\n" + QByteArray(60, 'a') + "\n" + QByteArray(60, 'b') + "\n");
    LicenseTextView page(license, root.path());
    // The constructor does not read the file; the paragraphs arrive with show().
    EXPECT_TRUE(page.paragraphs().isEmpty());
    page.resize(520, 600);
    page.show();

    const QString joined = QString(60, u'a') + " " + QString(60, u'b');
    EXPECT_EQ(page.paragraphs(), (QStringList{"Copyright <mail@host>\nAll rights", joined}));
    EXPECT_EQ(blockTexts(page.textView()),
        (QStringList{QStringLiteral("Copyright <mail@host>") + QChar::LineSeparator + "All rights", joined}));
    // The spacing is the top margin of a block, read here from the second of the two.
    EXPECT_EQ(page.textView()->document()->lastBlock().blockFormat().topMargin(), LicenseTextView::paragraphSpacing);
    EXPECT_TRUE(page.textView()->isReadOnly());
    EXPECT_TRUE(page.textView()->textInteractionFlags() & Qt::TextSelectableByMouse);
}

TEST_F(LicenseTextViewTest, AMissingFileShowsTheUnloadableText)
{
    LicenseTextView page(license, root.path());
    page.show();
    EXPECT_EQ(page.paragraphs(), (QStringList{"This license could not be loaded."}));
    EXPECT_EQ(blockTexts(page.textView()), page.paragraphs());
}

TEST_F(LicenseTextViewTest, ReadsAgainOnlyWhileItHasNoParagraphs)
{
    // The file can be read but holds only blank lines, so the view ends up with no paragraphs and
    // tries again when next shown. Once it has "Now readable", it keeps that text even though the
    // file changes.
    root.writeFile("License-Thing.txt", "\n  \n\n");
    LicenseTextView page(license, root.path());
    page.show();
    EXPECT_TRUE(page.paragraphs().isEmpty());

    root.writeFile("License-Thing.txt", "Now readable");
    // Hiding comes first because show() on a widget that is already visible does not send another
    // show event.
    page.hide();
    page.show();
    EXPECT_EQ(page.paragraphs(), (QStringList{"Now readable"}));

    root.writeFile("License-Thing.txt", "Changed");
    page.hide();
    page.show();
    EXPECT_EQ(page.paragraphs(), (QStringList{"Now readable"}));
}

} // namespace
} // namespace vosk
