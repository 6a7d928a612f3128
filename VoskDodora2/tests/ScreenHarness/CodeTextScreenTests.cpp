/*
 * Opens a source file from a chat link and checks, by counting pixels in screenshots, that its
 * tokens are painted in the colours of the desktop's light or dark scheme and that the gutter
 * numbers its lines. A fake settings portal, kept in a static for the whole suite, supplies the
 * scheme and switches it while the file is open. Colours that must show are polled for first;
 * colours that must be absent are counted after that, because an unpainted view would pass such a
 * check.
 */
#include "ScreenHarness/FakeSettingsPortal.h"
#include "ScreenHarness/ScreenTest.h"

#include "AppShell/SceneWindow.h"
#include "Screens/ChatFileLinks/ChatFileSheet.h"
#include "Screens/FileDetail/CodeTextView.h"
#include "Screens/FileDetail/CodeTokenColors.h"
#include "Screens/FileDetail/LineNumberGutterView.h"
#include "Screens/FileDetail/LineNumberedTextView.h"
#include "Screens/FileDetail/ProjectFileDetailView.h"
#include "Screens/FileDetail/ProjectFileTextView.h"

#include <QFile>
#include <QPointer>

#include <memory>

namespace vosk::screens {
namespace {

// Keywords on line 1, a comment on line 2, a final line feed: four numbers.
const QByteArray source = "return return return return return;\n// a comment that runs on for a while\nint x;\n";

// A C++ file of the project "Quarry" opened from a chat's link, on a desktop
// whose settings portal tells light or dark.
class CodeTextScreenTest : public ScreenTest<CodeTextScreenTest> {
public:
    static inline const QString projectName = QStringLiteral("Quarry");

    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            QFile file(session.makeProjectFolder(projectName) + "/main.cpp");
            if (file.open(QIODevice::WriteOnly))
                file.write(source);
            portal() = std::make_unique<FakeSettingsPortal>(FakeSettingsPortal::light);
        }};
    }

    // This hides the base class's function of the same name, so the base one has to be called by
    // hand. It runs first, so the portal is still there while the base tears down.
    static void TearDownTestSuite()
    {
        ScreenTest<CodeTextScreenTest>::TearDownTestSuite();
        portal().reset();
    }

protected:
    // Returns the pointer by reference so that launchOptions can fill it and the teardown can
    // empty it. It is null before launch, which is why the test checks it before use.
    static std::unique_ptr<FakeSettingsPortal>& portal()
    {
        static std::unique_ptr<FakeSettingsPortal> served;
        return served;
    }

    CodeTextView* openSource()
    {
        auto* window = waitFor<SceneWindow>();
        if (!window || !activate(window))
            return nullptr;
        const QString folder = app().makeProjectFolder(projectName);
        sheet = new ChatFileSheet({folder, folder + "/main.cpp", false}, {}, window);
        sheet->open();
        CodeTextView* code = nullptr;
        // The result of the wait is not used. On a timeout code may be null or not ready, and the
        // return line turns both into null for the caller.
        waitUntil([&] { return (code = sheet->detailView()->textView()->codeView()) && code->isReady() && code->isVisible(); });
        return code && code->isReady() ? code : nullptr;
    }

    // The pixels of a token colour in the first row of a line: near it for
    // what must show (edges of glyphs blend with the ground), nearly exact
    // for what must not.
    static constexpr int showsTolerance = 40;
    static constexpr int absentTolerance = 12;
    // The line counts from 0 among the visible rows, so it must be on screen. The area spans the
    // full width of the viewport, so it does not matter where in the line the token stands.
    static int pixelsOfColour(CodeTextView* code, int line, QColor colour, int tolerance = showsTolerance)
    {
        LineNumberedTextView* text = code->textView();
        const QRectF row = text->visibleNumberedRows().at(line).rect;
        const QRect area(0, int(row.top()), text->viewport()->width(), int(row.height()));
        return Screenshot::of(text).countNear(text->viewport(), area, colour, tolerance);
    }

    // Becomes null by itself when the sheet is deleted, so the end of the test can tell whether
    // there is still a sheet to close.
    QPointer<ChatFileSheet> sheet;
};

} // namespace

TEST_F(CodeTextScreenTest, PaintsTokenColoursForLightAndDarkAndNumbersEveryLineInTheGutter)
{
    ASSERT_TRUE(portal() && portal()->isServing()) << "the tests' portal could not take its name on the bus";
    portal()->setColorScheme(FakeSettingsPortal::light);
    CodeTextView* code = openSource();
    ASSERT_TRUE(code);
    // The expected colours come from the app's own table, so the test checks that painting follows
    // the scheme, not which colours were picked.
    const QColor lightKeyword = codeTokenColor(SyntaxTokenKind::keyword, ColorScheme::light);
    const QColor darkKeyword = codeTokenColor(SyntaxTokenKind::keyword, ColorScheme::dark);
    const QColor lightComment = codeTokenColor(SyntaxTokenKind::comment, ColorScheme::light);
    EXPECT_TRUE(waitUntil([&] { return pixelsOfColour(code, 0, lightKeyword) > 20; }));
    EXPECT_EQ(pixelsOfColour(code, 0, darkKeyword, absentTolerance), 0);
    EXPECT_GT(pixelsOfColour(code, 1, lightComment), 20);
    EXPECT_EQ(pixelsOfColour(code, 1, lightKeyword, absentTolerance), 0);

    // Each of the four lines has its number, right-aligned: the last twelve
    // pixels of the gutter stay blank.
    LineNumberedTextView* text = code->textView();
    const QList<LineNumberedTextView::NumberedRow> rows = text->visibleNumberedRows();
    // The source has three line feeds, and the empty line after the last one is numbered as well,
    // which makes four.
    ASSERT_EQ(rows.size(), 4);
    const Screenshot shot = Screenshot::of(text);
    const QColor ground = shot.pixel(text->gutter(), {2, 2});
    const auto inked = [&](QColor pixel) { return !Screenshot::isNear(pixel, ground, 40); };
    for (const LineNumberedTextView::NumberedRow& row : rows) {
        // With a gutter 40 pixels wide, the number's area covers columns 0 to 27 and the blank
        // margin below covers 29 to 39. Column 28 belongs to neither.
        const QRect numbers(0, int(row.rect.top()), text->gutterWidth() - 12, int(row.rect.height()));
        EXPECT_GT(shot.count(text->gutter(), numbers, inked), 4) << "line " << row.number;
        const QRect margin(text->gutterWidth() - 11, int(row.rect.top()), 11, int(row.rect.height()));
        EXPECT_EQ(shot.count(text->gutter(), margin, inked), 0) << "line " << row.number;
    }

    // The sheet stays open through the change, so the text already on screen has to be repainted
    // in the new colours.
    portal()->setColorScheme(FakeSettingsPortal::dark);
    EXPECT_TRUE(waitUntil([&] { return pixelsOfColour(code, 0, darkKeyword) > 20; }));
    EXPECT_EQ(pixelsOfColour(code, 0, lightKeyword, absentTolerance), 0);
    EXPECT_GT(pixelsOfColour(code, 1, codeTokenColor(SyntaxTokenKind::comment, ColorScheme::dark)), 20);

    // Puts the shared portal back to light and closes the sheet, so neither carries over past this
    // test.
    portal()->setColorScheme(FakeSettingsPortal::light);
    if (sheet)
        sheet->reject();
}

} // namespace vosk::screens
