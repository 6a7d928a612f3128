/*
 * Opens the commit sheet over a launched window and checks it from two sides: painted pixels
 * against colours computed from the palette, and git's own answers after a commit. The launch
 * prepares one repository, and the tests that use it depend on their order: the first two close
 * the sheet without committing, so the third still finds every change and commits them all. The
 * last test builds a separate repository for that reason. Positions in the diff list move as files
 * are read, so the tests first wait for a file to be read and then look its lines up.
 */
#include "ScreenHarness/CommitSheetDriving.h"
#include "ScreenHarness/RepositoryDriving.h"
#include "ScreenHarness/ScreenTest.h"

#include "AppShell/SceneWindow.h"
#include "Core/Repositories/UncommittedChangesState.h"
#include "Screens/Repositories/CommitButton.h"
#include "Screens/Repositories/CommitChangesSheet.h"
#include "Screens/Repositories/CommitComposer.h"
#include "Screens/Repositories/CommitMessageField.h"
#include "Screens/Repositories/DiffListModel.h"
#include "Screens/Repositories/DiffListView.h"
#include "Screens/Repositories/DiffRowPainter.h"
#include "Screens/Repositories/PinnedDiffHeader.h"

#include "GitCommandLine.h"
#include "RunTask.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QScrollBar>

// The commit sheet opened over the launched window through its presenter,
// on a real repository: what it paints and what a commit leaves in git.
namespace vosk::screens {
namespace {

// notes.txt with one line changed, and long.txt of 300 new lines.
void makeChangedRepository(const QString& folder)
{
    // The branch is named outright, so the result does not hang on the default branch in the
    // user's git settings.
    git(folder, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
    writeFile(folder + QStringLiteral("/notes.txt"), "keep\nold\nkeep too\n");
    git(folder, {QStringLiteral("add"), QStringLiteral("-A")});
    git(folder, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("Notes")});
    // Written after the commit, so git sees an edit: "old" taken out, "new" put in, with an
    // unchanged line on either side to serve as context.
    writeFile(folder + QStringLiteral("/notes.txt"), "keep\nnew\nkeep too\n");
    QByteArray lines;
    for (int line = 1; line <= 300; ++line)
        lines += "entry " + QByteArray::number(line) + '\n';
    // Never added to git, so it reaches the sheet as an untracked file whose 300 lines are all
    // additions.
    writeFile(folder + QStringLiteral("/long.txt"), lines);
}

// The opaque colour seen when a translucent one is painted over an opaque one, worked out per
// channel. With an alpha of 0.4, a channel of 0 over one of 1 gives 1 * 0.6 + 0 * 0.4 = 0.6; an
// alpha of 0 leaves the lower colour as it was.
QColor blended(const QColor& under, const QColor& over)
{
    const double alpha = over.alphaF();
    return QColor::fromRgbF(float(under.redF() * (1 - alpha) + over.redF() * alpha),
                            float(under.greenF() * (1 - alpha) + over.greenF() * alpha),
                            float(under.blueF() * (1 - alpha) + over.blueF() * alpha));
}

class CommitSheetScreenTest : public ScreenTest<CommitSheetScreenTest> {
public:
    static inline const QString projectName = QStringLiteral("Ledger");

    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) { makeChangedRepository(session.makeProjectFolder(projectName)); }};
    }

protected:
    // The name is the one used at launch, so this has to yield the folder already prepared; the
    // sheet and the git checks both go through it.
    static QString folder() { return app().makeProjectFolder(projectName); }

    // The sheet over the launched window, its list shown.
    CommitChangesSheet* openSheet()
    {
        CommitChangesSheet::Options options;
        // The callback writes into the fixture, so a sheet must be closed while its test is still
        // running.
        options.onClose = [this] { closeCount++; };
        return openCommitSheet(changes, folder(), std::move(options));
    }

    // The list position of the first line of the kind in the file at the path.
    static int lineOf(const DiffListModel& model, const QString& path, duzudevi::GitDiffLine::Kind kind)
    {
        // Finds lines of a file only once they are in the model, so callers run showFile first;
        // before that the answer is -1.
        for (int position = 0; position < model.rowCount(); ++position) {
            const DiffListModel::Item& item = model.item(position);
            if (item.kind != DiffListModel::Item::Kind::row || model.sectionOf(item).file.path != path)
                continue;
            // A row's content is a variant, and rows holding something other than a line, such as
            // a hunk's, give null here and are passed over.
            if (const auto* line = std::get_if<DiffRow::Line>(&model.rowOf(item).content); line && line->line.kind == kind)
                return position;
        }
        return -1;
    }

    // Made anew with the fixture for each test, while the repository on disk carries over from one
    // test to the next.
    std::shared_ptr<UncommittedChangesState> changes = std::make_shared<UncommittedChangesState>();
    int closeCount = 0;
};

} // namespace

TEST_F(CommitSheetScreenTest, AdditionsAndDeletionsLieOnTheirTints)
{
    CommitChangesSheet* sheet = openSheet();
    ASSERT_TRUE(sheet) << "the sheet did not open";
    ASSERT_TRUE(showFile(sheet, QStringLiteral("notes.txt"))) << "notes.txt was not read";
    DiffListView* list = sheet->diffList();
    const DiffListModel& model = *list->diffModel();
    using Kind = duzudevi::GitDiffLine::Kind;
    const struct {
        const char* name;
        Kind kind;
    } cases[] = {{"an addition", Kind::addition}, {"a deletion", Kind::deletion}, {"a context line", Kind::context}};

    for (const auto& testCase : cases) {
        const int position = lineOf(model, QStringLiteral("notes.txt"), testCase.kind);
        ASSERT_GE(position, 0) << testCase.name;
        // The row has to be in sight before its rectangle is taken, since visualRect answers in
        // viewport coordinates for the current scroll offset and the pixel is read from there.
        list->scrollTo(model.index(position), QAbstractItemView::PositionAtCenter);
        const QRect row = list->visualRect(model.index(position));
        // Right of any text, inside the row.
        const QPoint at(list->viewport()->width() - 6, row.center().y());
        const QColor base = list->viewport()->palette().color(QPalette::Base);
        // Context lines have no tint, so the bare base colour is expected; the tints are
        // translucent and must be blended with the base to match the screen.
        const QColor expected = testCase.kind == Kind::context
            ? base
            : blended(base, DiffRowPainter::lineBackground(testCase.kind, list->palette()));
        // A new picture for each case, because the scroll above moved the rows.
        const QColor shown = Screenshot::of(list->viewport()).pixel(list->viewport(), at);
        EXPECT_TRUE(Screenshot::isNear(shown, expected, 10))
            << testCase.name << ": shown " << shown.name().toStdString() << ", expected " << expected.name().toStdString();
    }
    sheet->close();
}

TEST_F(CommitSheetScreenTest, TheFileHeaderStaysPinnedAfterScrolling)
{
    CommitChangesSheet* sheet = openSheet();
    ASSERT_TRUE(sheet) << "the sheet did not open";
    ASSERT_TRUE(showFile(sheet, QStringLiteral("long.txt"))) << "long.txt was not read";
    DiffListView* list = sheet->diffList();
    const DiffListModel& model = *list->diffModel();
    const int firstAddition = lineOf(model, QStringLiteral("long.txt"), duzudevi::GitDiffLine::Kind::addition);
    ASSERT_GE(firstAddition, 0);

    // The additions of long.txt follow one another, so this is "entry 101". Its file's header is
    // then far above the viewport, and a header seen at the top can only be the pinned one.
    list->scrollTo(model.index(firstAddition + 100), QAbstractItemView::PositionAtTop);
    ASSERT_TRUE(waitUntil([&] { return list->pinnedHeader()->isVisible(); })) << "no header was pinned";
    const QWidget* viewport = list->viewport();
    const QColor base = viewport->palette().color(QPalette::Base);
    const QColor header = DiffRowPainter::headerBackground(list->palette());
    const QColor addition = blended(base, DiffRowPainter::lineBackground(duzudevi::GitDiffLine::Kind::addition, list->palette()));
    // If the two colours were alike, the check of the top pixel would pass on an ordinary added
    // line as well.
    ASSERT_FALSE(Screenshot::isNear(header, addition, 4)) << "the header and the lines under it look alike";

    const Screenshot shot = Screenshot::of(viewport);
    // At the top, in the header's leading inset; well below, a line of long.txt.
    const QColor top = shot.pixel(viewport, QPoint(6, 4));
    // Same column as the top point, but 40 pixels under the pinned header's height, where an added
    // line should show.
    const QColor below = shot.pixel(viewport, QPoint(6, DiffRowPainter::headerHeight() + 40));
    EXPECT_TRUE(Screenshot::isNear(top, header, 10)) << "top " << top.name().toStdString() << ", header " << header.name().toStdString();
    EXPECT_TRUE(Screenshot::isNear(below, addition, 10)) << "below " << below.name().toStdString();
    sheet->close();
}

TEST_F(CommitSheetScreenTest, CommitIsAtFortyPercentUntilAMessageThenCommits)
{
    // Becomes null when the sheet is destroyed, which the last check waits for; a plain pointer
    // would dangle.
    QPointer<CommitChangesSheet> sheet = openSheet();
    ASSERT_TRUE(sheet) << "the sheet did not open";
    CommitButton* button = sheet->composer()->commitButton();
    // Inside the capsule, left of the label.
    const QPoint inside(12, button->height() / 2);
    const QColor fill = button->fillColor();
    // The ground under the button cannot be read through it, so it is sampled 4 pixels to its
    // left, in the composer's coordinates.
    const QPoint besideButton = button->mapTo(sheet->composer(), QPoint(-4, button->height() / 2));
    const Screenshot dimmedShot = Screenshot::of(sheet->composer());
    const QColor behind = dimmedShot.pixel(sheet->composer(), besideButton);
    QColor dimmedFill = fill;
    dimmedFill.setAlphaF(float(CommitButton::dimmedOpacity));
    // The dimmed button should look like its full fill at reduced opacity over that ground. At
    // 0.4, a fill channel of 0 over a ground of 255 would show as 153.
    const QColor expectedDimmed = blended(behind, dimmedFill);
    const QColor dimmed = dimmedShot.pixel(button, inside);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(Screenshot::isNear(dimmed, expectedDimmed, 12))
        << "shown " << dimmed.name().toStdString() << ", expected " << expectedDimmed.name().toStdString();

    // The blanks around the text are deliberate: the button must still be enabled, and the commit
    // message read back below must come without them.
    type(sheet->composer()->messageField(), QStringLiteral("  Record the ledger  "));
    ASSERT_TRUE(waitUntil([&] { return button->isEnabled(); }));
    const QColor full = Screenshot::of(button).pixel(button, inside);
    EXPECT_TRUE(Screenshot::isNear(full, fill, 12)) << "shown " << full.name().toStdString() << ", fill " << fill.name().toStdString();

    click(button);
    // The close callback is the signal that the commit is through, so git is questioned only after
    // it.
    ASSERT_TRUE(waitUntil([&] { return closeCount == 1; })) << "committing everything did not close the sheet";
    // Two line ends are expected: one belongs to the stored message, the other is added by git log
    // after the entry.
    EXPECT_EQ(testsupport::gitOutput({QStringLiteral("-C"), folder(), QStringLiteral("log"), QStringLiteral("-1"),
                                      QStringLiteral("--format=%B")}),
              QStringLiteral("Record the ledger\n\n"));
    // Porcelain status lists untracked files too, so an empty answer shows that long.txt was
    // committed along with notes.txt.
    EXPECT_EQ(testsupport::gitOutput({QStringLiteral("-C"), folder(), QStringLiteral("status"), QStringLiteral("--porcelain")}),
              QString());
    EXPECT_EQ(app().analytics().events(QStringLiteral("changes_committed")).size(), 1);
    // Events add up over the whole session: this sheet and those of the two tests above make 3.
    // Another test that opens a sheet ahead of this one changes the number.
    EXPECT_EQ(app().analytics().events(QStringLiteral("commit_sheet_opened")).size(), 3);
    // The sheet may be deleted later than its callback runs, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return sheet.isNull(); })) << "the closed sheet stayed";
}

TEST_F(CommitSheetScreenTest, AFileFarDownIsReadOnlyWhenScrolledIntoSight)
{
    // 200 changed files, named so that "file-199.txt" lists last.
    const QString atlas = app().makeProjectFolder(QStringLiteral("Atlas"));
    git(atlas, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
    // Padded to three digits, so 7 gives "file-007.txt" and order by name equals order by number;
    // unpadded, "file-99.txt" would sort after "file-199.txt".
    const auto fileName = [](int index) { return QStringLiteral("file-%1.txt").arg(index, 3, 10, QLatin1Char('0')); };
    for (int index = 0; index < 200; ++index)
        writeFile(atlas + u'/' + fileName(index), "old line\n");
    git(atlas, {QStringLiteral("add"), QStringLiteral("-A")});
    git(atlas, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("Files")});
    for (int index = 0; index < 200; ++index)
        writeFile(atlas + u'/' + fileName(index), "new line\n");

    CommitChangesSheet::Options options;
    options.onClose = [] {};
    CommitChangesSheet* sheet = openCommitSheet(changes, atlas, std::move(options));
    ASSERT_TRUE(sheet) << "the sheet did not open";
    DiffListView* list = sheet->diffList();
    const DiffListModel& model = *list->diffModel();
    // Looks the header up afresh on each call, because reading a file inserts its rows and pushes
    // later headers down.
    const auto isRead = [&](const QString& path) {
        const int header = headerOf(model, path);
        return header >= 0 && model.sectionOf(model.item(header)).isRead;
    };
    // The files at the top are read for the screen; the last one is listed, not read.
    ASSERT_TRUE(waitUntil([&] { return isRead(fileName(0)); })) << "the first file was not read";
    // Lets events already queued run, so that a read of the last file set off by them has a chance
    // to show before it is ruled out.
    QCoreApplication::processEvents();
    // An unread file takes up its header alone, so the last file's header is also the last
    // position in the list.
    EXPECT_EQ(headerOf(model, fileName(199)), model.rowCount() - 1);
    EXPECT_FALSE(isRead(fileName(199)));

    list->scrollToBottom();
    ASSERT_TRUE(waitUntil([&] { return isRead(fileName(199)); })) << "the last file was not read once in sight";
    // Taken only after the read, since files read on the way may have shifted it.
    const int header = headerOf(model, fileName(199));
    const DiffSection& last = model.sectionOf(model.item(header));
    EXPECT_EQ(last.file.insertions, 1);
    EXPECT_EQ(last.file.deletions, 1);
    // The hunk, the line taken out and the line put in, under the header.
    ASSERT_EQ(model.rowCount(), header + 4);
    const int addition = header + 3;
    ASSERT_EQ(std::get<DiffRow::Line>(model.rowOf(model.item(addition)).content).line.text, QStringLiteral("new line"));
    // The first scroll ended at the bare header; the rows read since then lie below it, so the
    // list is scrolled again to bring the added line fully into view.
    list->scrollToBottom();
    ASSERT_TRUE(waitUntil([&] { return list->viewport()->rect().contains(list->visualRect(model.index(addition))); }));
    const QPoint at(list->viewport()->width() - 6, list->visualRect(model.index(addition)).center().y());
    const QColor base = list->viewport()->palette().color(QPalette::Base);
    const QColor expected = blended(base, DiffRowPainter::lineBackground(duzudevi::GitDiffLine::Kind::addition, list->palette()));
    const QColor shown = Screenshot::of(list->viewport()).pixel(list->viewport(), at);
    EXPECT_TRUE(Screenshot::isNear(shown, expected, 10))
        << "shown " << shown.name().toStdString() << ", expected " << expected.name().toStdString();
    sheet->close();
}

} // namespace vosk::screens
