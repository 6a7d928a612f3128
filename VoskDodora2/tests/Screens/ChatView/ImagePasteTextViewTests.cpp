/*
 * Drives a composer text view with Qt key, input-method, clipboard, drop and focus events, and
 * checks what its callbacks and signals report back. The fixture shows the view in an active
 * window, collects callback results in lists and a counter, and hands the view a virtual clock.
 * Work the view defers to a later turn runs when a test calls time.advance, so several tests
 * assert once before advancing and again after it. The send flight is a recording double whose
 * sending state a test switches by hand. Lists and counter keep growing within a test, so they are
 * cleared before a step whose own reports are counted.
 */
#include "Screens/ChatView/ClipboardImages.h"
#include "Screens/ChatView/ImagePasteTextView.h"

#include "Screens/ChatView/RecordingSendTransition.h"
#include "Screens/FullScreen/FullScreenSteadyCaret.h"
#include "Support/PinnedFont.h"
#include "Support/VirtualTime.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace vosk::testing {
namespace {

using namespace std::chrono_literals;

// RGB32 carries no alpha, so a pixel read back is opaque and compares equal to the fill colour.
// The fill cannot be dropped: a new QImage starts with undefined pixels.
QImage picture(QColor colour, QSize size = {8, 6})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A window with the composer's text view and another field to take the
// focus away; deferred steps run on virtual time.
class ImagePasteTextViewTest : public ::testing::Test {
protected:
    // The callbacks are set before the window is shown, and the closing advance(0ms) runs what
    // construction, showing and focusing deferred. A test thus starts with a focused view and with
    // the empty editor's first height already in heights. The scrolling and centring checks depend
    // on the fixed height of 120.
    ImagePasteTextViewTest()
    {
        window.resize(400, 300);
        auto* layout = new QVBoxLayout(&window);
        view = new ImagePasteTextView(&transition, &window, time.schedule());
        view->setFixedHeight(120);
        other = new QLineEdit(&window);
        layout->addWidget(view);
        layout->addWidget(other);
        view->setOnImagePaste([this](const std::vector<QImage>& images) { pasted.push_back(images); });
        view->setOnHeightChange([this](double height) { heights.push_back(height); });
        view->setOnHardwareReturn([this] { ++returns; });
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        view->setFocus();
        time.advance(0ms);
    }
    // The clipboard belongs to the application and outlives the fixture, so a picture left there
    // would still be on offer in the next test.
    ~ImagePasteTextViewTest() override { QGuiApplication::clipboard()->clear(); }

    // sendEvent delivers synchronously, so the effect on returns and on the text can be checked
    // right after the call.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false,
               const QString& text = {})
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text, autoRepeat);
        QApplication::sendEvent(view, &event);
    }
    void release(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false)
    {
        QKeyEvent event(QEvent::KeyRelease, key, modifiers, QString(), autoRepeat);
        QApplication::sendEvent(view, &event);
    }
    // A non-empty preedit starts or continues a composition; an empty one, with no commit string,
    // ends it.
    void compose(const QString& preedit)
    {
        QInputMethodEvent event(preedit, {});
        QApplication::sendEvent(view, &event);
    }
    // The clipboard takes ownership of data, so it must be a fresh heap object for each call and
    // must not be deleted by the caller.
    void paste(QMimeData* data)
    {
        QGuiApplication::clipboard()->setMimeData(data);
        view->paste();
    }
    // PNG is lossless, so tests can compare exact pixel colours after a round trip through the
    // file. The files go away with the temporary folder.
    QString writeImageFile(const QString& name, QColor colour, QSize size = {8, 6})
    {
        const QString path = folder.filePath(name);
        EXPECT_TRUE(picture(colour, size).save(path));
        return path;
    }

    // Members are destroyed in reverse order, so window goes before transition and time, and
    // deletes its child view while the flight and clock given to that view still exist. Moving
    // window above them would break this.
    PinnedFont font;
    VirtualTime time;
    QTemporaryDir folder;
    RecordingSendTransition transition;
    QWidget window;
    ImagePasteTextView* view = nullptr;
    QLineEdit* other = nullptr;
    std::vector<std::vector<QImage>> pasted;
    std::vector<double> heights;
    int returns = 0;
};

// sends is false where the key is left to the editor and the return callback must stay silent.
struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool sends;
};

TEST_F(ImagePasteTextViewTest, ReturnAndEnterWithoutModifiersSendAndAHeldModifierAsksForALineBreak)
{
    const KeyCase cases[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier, true},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, true},
        {"Shift-Return", Qt::Key_Return, Qt::ShiftModifier, false},
        {"Control-Return", Qt::Key_Return, Qt::ControlModifier, false},
        {"Alt-Return", Qt::Key_Return, Qt::AltModifier, false},
        {"Meta-Return", Qt::Key_Return, Qt::MetaModifier, false},
        {"Shift-keypad Enter", Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier, false},
    };
    for (const KeyCase& c : cases) {
        // A line break inserted by the previous row would otherwise still be in the text.
        view->setBoundText(QStringLiteral("Plant"));
        view->moveCursor(QTextCursor::End);
        returns = 0;
        press(c.key, c.modifiers, false, QStringLiteral("\r"));
        release(c.key, c.modifiers);
        // Checked after both press and release, so a key that sent on each of them would count 2
        // and fail.
        EXPECT_EQ(returns, c.sends ? 1 : 0) << c.name;
        if (c.sends) {
            EXPECT_EQ(view->toPlainText(), QStringLiteral("Plant")) << c.name << ": nothing inserted";
        }
    }
    view->setBoundText(QStringLiteral("Plant"));
    view->moveCursor(QTextCursor::End);
    press(Qt::Key_Return, Qt::ShiftModifier, false, QStringLiteral("\r"));
    EXPECT_EQ(view->toPlainText(), QStringLiteral("Plant\n")) << "Shift-Return reaches the editor";
}

TEST_F(ImagePasteTextViewTest, AHeldReturnSendsOnceAndItsRepeatsInsertNothing)
{
    view->setBoundText(QStringLiteral("Plant"));
    view->moveCursor(QTextCursor::End);
    press(Qt::Key_Return, Qt::NoModifier, false, QStringLiteral("\r"));
    // Auto-repeat is played as release and press pairs that both carry the repeat flag. The
    // unflagged release after the loop is the real end of the hold, which lets the next press
    // count as a new one.
    for (int i = 0; i < 3; ++i) {
        release(Qt::Key_Return, Qt::NoModifier, true);
        press(Qt::Key_Return, Qt::NoModifier, true, QStringLiteral("\r"));
    }
    release(Qt::Key_Return);
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(view->toPlainText(), QStringLiteral("Plant"));

    press(Qt::Key_Return, Qt::NoModifier, false, QStringLiteral("\r"));
    release(Qt::Key_Return);
    EXPECT_EQ(returns, 2) << "a new press sends again";
}

TEST_F(ImagePasteTextViewTest, ReturnGoesToTheEditorWhileAnInputMethodComposesOrWithoutASendAction)
{
    view->setBoundText(QStringLiteral("Plant"));
    view->moveCursor(QTextCursor::End);
    compose(QStringLiteral("ka"));
    ASSERT_TRUE(view->isComposing());
    press(Qt::Key_Return, Qt::NoModifier, false, QStringLiteral("\r"));
    EXPECT_EQ(returns, 0);
    // Ending the composition first matters for the second half: otherwise Return would still be
    // withheld from sending for that reason, and the missing callback would prove nothing.
    compose(QString());
    EXPECT_FALSE(view->isComposing());

    view->setOnHardwareReturn({});
    view->setBoundText(QStringLiteral("Plant"));
    view->moveCursor(QTextCursor::End);
    press(Qt::Key_Return, Qt::NoModifier, false, QStringLiteral("\r"));
    EXPECT_EQ(returns, 0);
    EXPECT_EQ(view->toPlainText(), QStringLiteral("Plant\n"));
}

TEST_F(ImagePasteTextViewTest, APasteWithPicturesHandsThemOverOnTheNextTurnAndInsertsNoText)
{
    const QString red = writeImageFile(QStringLiteral("red.png"), Qt::red);
    const QString notes = folder.filePath(QStringLiteral("notes.txt"));
    {
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    struct PasteCase {
        const char* name;
        // A factory rather than a ready object, because the clipboard takes over what it is given
        // and each row needs its own.
        std::function<QMimeData*()> data;
        std::vector<QColor> handed;
        QString inserted;
    };
    const PasteCase cases[] = {
        {"text only",
         [] {
             auto* data = new QMimeData;
             data->setText(QStringLiteral("tulips"));
             return data;
         },
         {},
         QStringLiteral("tulips")},
        {"picture and text",
         [] {
             auto* data = new QMimeData;
             data->setImageData(picture(Qt::blue));
             data->setText(QStringLiteral("tulips"));
             return data;
         },
         {Qt::blue},
         QString()},
        {"image file",
         [&] {
             auto* data = new QMimeData;
             data->setUrls({QUrl::fromLocalFile(red)});
             return data;
         },
         {Qt::red},
         QString()},
        {"picture, then an image file and a text file",
         [&] {
             auto* data = new QMimeData;
             data->setImageData(picture(Qt::blue));
             // The text file comes first on purpose: it has to be skipped without ending the
             // search. The image data is handed over ahead of the files, so blue at index 0 is
             // followed by red at index 1.
             data->setUrls({QUrl::fromLocalFile(notes), QUrl::fromLocalFile(red)});
             return data;
         },
         {Qt::blue, Qt::red},
         QString()},
        {"a remote picture is not fetched: its address goes in as text",
         [] {
             auto* data = new QMimeData;
             data->setUrls({QUrl(QStringLiteral("https://example.com/red.png"))});
             return data;
         },
         {},
         QStringLiteral("https://example.com/red.png")},
    };
    for (const PasteCase& c : cases) {
        view->setBoundText(QString());
        pasted.clear();
        paste(c.data());
        EXPECT_TRUE(pasted.empty()) << c.name << ": handed over on the next turn, not inside the paste";
        time.advance(0ms);
        if (c.handed.empty()) {
            EXPECT_TRUE(pasted.empty()) << c.name;
        } else {
            // These two checks are fatal because the loop below indexes pasted[0] and its
            // pictures; a wrong size would read past the end.
            ASSERT_EQ(pasted.size(), 1u) << c.name;
            ASSERT_EQ(pasted[0].size(), c.handed.size()) << c.name;
            for (std::size_t i = 0; i < c.handed.size(); ++i)
                EXPECT_EQ(pasted[0][i].pixelColor(0, 0), c.handed[i]) << c.name << " #" << i;
        }
        EXPECT_EQ(view->toPlainText(), c.inserted) << c.name;
    }
}

TEST_F(ImagePasteTextViewTest, PasteIsOfferedForAPictureOnlyClipboardAndReadingIsBounded)
{
    auto* data = new QMimeData;
    data->setImageData(picture(Qt::green));
    QGuiApplication::clipboard()->setMimeData(data);
    EXPECT_TRUE(view->canPaste());

    QList<QUrl> files;
    for (int i = 0; i < 7; ++i)
        files.append(QUrl::fromLocalFile(writeImageFile(QStringLiteral("p%1.png").arg(i), Qt::green)));
    // This object goes straight to ClipboardImages and not through the clipboard, so it can live
    // on the stack. With seven files the equality below can hold only while mostImages is at most
    // seven.
    QMimeData many;
    many.setUrls(files);
    EXPECT_EQ(ClipboardImages::images(&many).size(), ClipboardImages::mostImages);

    // A picture of more pixels than allowed is skipped by its announced size, without decoding it.
    const QString huge = writeImageFile(QStringLiteral("huge.png"), Qt::green, {8000, 6300});
    // 8000 x 6300 is 50,400,000 pixels. At four bytes each, the source picture takes about 200 MB
    // while the test writes it, so a larger size costs real memory.
    QMimeData oversized;
    oversized.setUrls({QUrl::fromLocalFile(huge)});
    EXPECT_TRUE(ClipboardImages::images(&oversized).empty());
}

TEST_F(ImagePasteTextViewTest, ADroppedImageFileGoesTheWayOfAPaste)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(writeImageFile(QStringLiteral("red.png"), Qt::red))});
    const QPointF at(20, 20);
    // Drag events go to the viewport, the child widget that receives them in a Qt scroll area. The
    // enter event comes first, as in a real drag, and both events merely point to data, which must
    // outlive them.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &drop);
    time.advance(0ms);

    ASSERT_EQ(pasted.size(), 1u);
    EXPECT_EQ(pasted[0].at(0).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(view->toPlainText(), QString()) << "no file address inserted";
}

TEST_F(ImagePasteTextViewTest, APictureKeepsTheFocusForAMomentAndALaterPasteMakesTheFirstOnesStepsStale)
{
    QSignalSpy focused(view, &ImagePasteTextView::focusedChanged);
    auto pastePicture = [&] {
        auto* data = new QMimeData;
        data->setImageData(picture(Qt::blue));
        paste(data);
    };
    pastePicture();
    time.advance(0ms);
    other->setFocus();
    EXPECT_TRUE(view->hasFocus()) << "taken back at once";
    // last() needs a non-empty list, hence the fatal check before it.
    ASSERT_FALSE(focused.isEmpty());
    EXPECT_TRUE(focused.last().at(0).toBool()) << "the owner still sees the editor focused";

    // Times are counted from the first paste. The second paste comes at 100 ms, so the check after
    // the 220 ms step falls at 320 ms, which is only 220 ms into the second paste. The final 300
    // ms step brings that to 520 ms. The second paste's hold must therefore outlast 220 ms and be
    // over by 520 ms.
    time.advance(100ms);
    pastePicture();
    time.advance(0ms);
    time.advance(220ms); // 0.32 s after the first paste
    EXPECT_TRUE(view->isPreservingFocusForImagePaste()) << "the first paste's last step no longer counts";
    time.advance(300ms);
    EXPECT_FALSE(view->isPreservingFocusForImagePaste());

    other->setFocus();
    EXPECT_FALSE(view->hasFocus()) << "once the paste settled the focus may leave";
    EXPECT_FALSE(focused.last().at(0).toBool());
}

TEST_F(ImagePasteTextViewTest, HeightsAreReportedOnTheNextTurnAboveTheToleranceAndStaleOnesAreDropped)
{
    const double line = std::ceil(QFontMetricsF(view->font()).lineSpacing());
    ASSERT_FALSE(heights.empty()) << "the empty editor reports one line";
    EXPECT_EQ(heights.back(), line);

    heights.clear();
    // Both texts are set before the clock moves, so two reports could be pending when the turn
    // runs; only the one for three lines may arrive.
    view->setBoundText(QStringLiteral("one\ntwo"));
    view->setBoundText(QStringLiteral("one\ntwo\nthree"));
    time.advance(0ms);
    ASSERT_EQ(heights.size(), 1u) << "the report for the older text is dropped";
    EXPECT_NEAR(heights[0], view->fittedHeight(), 0.01);
    // line is rounded up, which adds less than one pixel per line, so three real lines may be up
    // to 3 below 3 * line. With a spacing of 17.2, line is 18 and the bound is 51, under the true
    // 51.6.
    EXPECT_GE(heights[0], 3 * line - 3);

    heights.clear();
    // One more letter changes the text but still leaves three lines.
    view->setBoundText(QStringLiteral("one\ntwo\nthreee"));
    time.advance(0ms);
    EXPECT_TRUE(heights.empty()) << "same height, nothing to report";

    view->setBoundText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\n10"));
    time.advance(0ms);
    EXPECT_TRUE(view->isScrollEnabled()) << "text taller than the editor scrolls";
    view->setBoundText(QStringLiteral("1"));
    time.advance(0ms);
    EXPECT_FALSE(view->isScrollEnabled()) << "a growing editor does not scroll what fits";

    // Drops the reports of the two texts above, so that an empty list speaks for one-line mode
    // alone.
    heights.clear();
    view->setCentersSingleLine(true);
    view->setBoundText(QStringLiteral("1\n2\n3"));
    time.advance(0ms);
    EXPECT_TRUE(heights.empty()) << "one-line mode reports no height";
    // Half of the height left over by one line, rounded: with a spacing of 17.2, (120 - 17.2) / 2
    // is 51.4, giving 51.
    EXPECT_EQ(view->singleLineTopInset(), int(std::lround((120 - QFontMetricsF(view->font()).lineSpacing()) / 2)));
}

TEST_F(ImagePasteTextViewTest, TheBoundTextKeepsTheCursorWithinReachAndNamesTheEmptyEditor)
{
    EXPECT_EQ(view->accessibleName(), QStringLiteral("Message"));
    view->setPlaceholder(QStringLiteral("Type here..."));
    EXPECT_EQ(view->placeholderText(), QStringLiteral("Type here..."));

    view->setBoundText(QStringLiteral("Plant tulips"));
    EXPECT_EQ(view->accessibleName(), QString());
    QTextCursor cursor = view->textCursor();
    // Position 5 survives setting an equal text, but "Pla" has just three characters, so the
    // cursor is pulled back to 3, the end of the new text.
    cursor.setPosition(5);
    view->setTextCursor(cursor);
    view->setBoundText(QStringLiteral("Plant tulips"));
    EXPECT_EQ(view->textCursor().position(), 5) << "the same text leaves the cursor";
    view->setBoundText(QStringLiteral("Pla"));
    EXPECT_EQ(view->textCursor().position(), 3);

    QSignalSpy edited(view, &ImagePasteTextView::textEdited);
    view->setBoundText(QStringLiteral("Plant"));
    EXPECT_TRUE(edited.isEmpty()) << "the owner's own text is not an edit";
    // The cursor was last at 3, so without this move the typed letter could land inside the word
    // instead of making "Plants".
    view->moveCursor(QTextCursor::End);
    QTest::keyClicks(view, QStringLiteral("s"));
    ASSERT_EQ(edited.size(), 1);
    EXPECT_EQ(edited.last().at(0).toString(), QStringLiteral("Plants"));
}

TEST_F(ImagePasteTextViewTest, WhileASendFliesAClickDoesNotStartEditingAndTheViewIsTheFlightsSource)
{
    EXPECT_EQ(transition.sourceTextView(), view);
    // Focus has to be elsewhere first; otherwise hasFocus would say nothing about the click or the
    // wish.
    other->setFocus();
    transition.setSending(true);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(view->hasFocus());
    view->setWantsFocus(true);
    EXPECT_FALSE(view->hasFocus());

    transition.setSending(false);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(view->hasFocus());

    // Deleting a child also removes it from its parent, so window does not delete it again. The
    // view pointer is dangling from here on.
    delete view;
    EXPECT_EQ(transition.sourceTextView(), nullptr);
}

TEST_F(ImagePasteTextViewTest, AFocusWishIsMetWhenTheViewComesOnScreenAndDroppedWhenItLeaves)
{
    other->setFocus();
    view->hide();
    view->setWantsFocus(true);
    view->show();
    EXPECT_FALSE(view->hasFocus()) << "deferred to the next turn";
    time.advance(0ms);
    EXPECT_TRUE(view->hasFocus());
    EXPECT_NE(FullScreenSteadyCaret::of(view), nullptr) << "its caret follows the full-screen rule";

    // The wish from above still stands when the view is shown again, and hiding it before the
    // clock moves makes that request stale. The wish is then withdrawn after the last show and
    // before advancing, so that show cannot bring the focus back either.
    other->setFocus();
    view->hide();
    view->show();
    view->hide();
    time.advance(0ms);
    view->show();
    view->setWantsFocus(false);
    time.advance(0ms);
    EXPECT_FALSE(view->hasFocus()) << "a request made stale by leaving the window does nothing";
}

} // namespace
} // namespace vosk::testing
