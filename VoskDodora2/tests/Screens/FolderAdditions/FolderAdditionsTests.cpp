/*
 * Runs the whole flow of adding to a folder: naming a new file or folder, and copying picked files
 * or photos. A test sets an addition, finds the dialog this opens among the screen's children,
 * fills it in and accepts or cancels it. It then compares the folder on disk, the alert, the
 * recorded analytics and the number of calls to the added callback. These checks follow the click
 * directly, without waiting, so they rely on the work being finished by then. Environment
 * variables point the home, configuration, cache and temporary folders into one temporary tree.
 */
#include "Core/FolderAdditions/FolderAdditionFiles.h"
#include "Screens/FolderAdditions/FolderAdditions.h"
#include "Screens/FolderAdditions/FolderItemNamePrompt.h"
#include "Support/RecordingAnalyticsClient.h"

#include "CapturingLogger.h"
#include "ScopedEnvironmentVariable.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

using vosk::FolderAddition;
using vosk::FolderAdditions;
using vosk::FolderItemNamePrompt;

namespace {

const QString invalidNameText = QStringLiteral("A name can’t be empty, “.” or “..”, or contain / or :.");

QStringList entriesOf(const QString& folder)
{
    // Hidden and system entries are included so that dot files and dangling links show up too.
    // Sorting by name puts capitals first, which is why the tests expect Sources before notes.txt.
    // A folder that is gone gives an empty list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failure here ends only this helper; the test that called it goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    // The marker keeps a file that cannot be read apart from one that is empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeImage(const QString& path)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(path)) << path.toStdString();
}

// The dialog of that kind showing over the screen; closed ones wait for
// deletion, so only a visible one counts.
template <class Dialog> Dialog* showing(const QWidget& screen)
{
    for (Dialog* dialog : screen.findChildren<Dialog*>()) {
        if (dialog->isVisible())
            return dialog;
    }
    // Null means that no such dialog is open, which some tests check for on purpose.
    return nullptr;
}

// The whole label has to match, including any shortcut marker in it. Null comes back when there is
// no such button.
QAbstractButton* buttonNamed(const QWidget& dialog, const QString& text)
{
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// A real folder for the additions, one for the files the person picks (their
// Pictures folder), a temporary directory of the test's own, analytics and
// log lines recorded, and a screen with the additions attached.
class FolderAdditionsTest : public ::testing::Test {
protected:
    FolderAdditionsTest()
    {
        // The folders have to exist before the additions are attached, and the picker is later
        // expected to start in Pictures.
        for (const QString& path : {folder(), pictures(), temporary()})
            QDir().mkpath(path);
        additions = new FolderAdditions(&screen, folder(), [this] { ++addedCalls; });
        screen.show();
    }

    QString folder() const { return root.filePath(QStringLiteral("folder")); }
    QString pictures() const { return root.filePath(QStringLiteral("home/Pictures")); }
    QString temporary() const { return root.filePath(QStringLiteral("tmp")); }
    // The temporary copies of picked photos, in the shared temporary folder or the app's private one.
    QStringList leftTemporaryCopies() const
    {
        return entriesOf(temporary())
            + entriesOf(vosk::PrivateCopyFolder::areaPath(vosk::PrivateCopyFolder::Area::temporaryCopies));
    }
    QString picked(const QString& name) const { return QDir(pictures()).filePath(name); }

    // Setting the addition opens the prompt within the call, so it can be looked up at once. Null
    // means that no name prompt is showing.
    FolderItemNamePrompt* openPrompt(FolderAddition addition)
    {
        additions->setAddition(addition);
        return showing<FolderItemNamePrompt>(screen);
    }

    void createNamed(FolderAddition addition, const QString& name)
    {
        FolderItemNamePrompt* prompt = openPrompt(addition);
        ASSERT_NE(prompt, nullptr);
        prompt->findChild<QLineEdit*>(QStringLiteral("name"))->setText(name);
        // Clicking a disabled button does nothing, so a blank name would leave the prompt open
        // here without an error.
        buttonNamed(*prompt, QStringLiteral("Create"))->click();
    }

    QFileDialog* openPicker(FolderAddition addition)
    {
        additions->setAddition(addition);
        return showing<QFileDialog>(screen);
    }

    // Types the names in the dialog's name field, as the person picking
    // several files does, and accepts.
    static void pick(QFileDialog& dialog, const QStringList& names)
    {
        // The dialog's name field takes several names when each is in quotes with spaces between
        // them, as in "a.txt" "b.txt".
        QStringList quoted;
        for (const QString& name : names)
            quoted.append(u'"' + name + u'"');
        dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(quoted.join(u' '));
        // QFileDialog makes accept protected, while QDialog has it public. The call is virtual, so
        // the file dialog's own version still runs and reads the names.
        static_cast<QDialog&>(dialog).accept();
    }

    void pickFiles(FolderAddition addition, const QStringList& names)
    {
        QFileDialog* dialog = openPicker(addition);
        ASSERT_NE(dialog, nullptr);
        // The names are typed without a path, so the dialog has to stand in the folder that holds
        // them.
        dialog->setDirectory(pictures());
        pick(*dialog, names);
    }

    QString alertText() const
    {
        const QMessageBox* alert = showing<QMessageBox>(screen);
        // An empty text stands for no alert, so a comparison with an expected message fails
        // plainly instead of reading a null pointer.
        return alert ? alert->text() : QString();
    }

    // Checks what the alerts have in common and then closes the one showing. A test that goes
    // through several failures must call this between them, or the lookup could find the earlier
    // alert again.
    void dismissAlert()
    {
        QMessageBox* alert = showing<QMessageBox>(screen);
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->windowTitle(), QStringLiteral("Couldn’t Add"));
        EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
        // Messages contain typed names and paths, which plain text shows as they are even when
        // they look like markup.
        EXPECT_EQ(alert->textFormat(), Qt::PlainText);
        ASSERT_EQ(alert->buttons().size(), 1);
        buttonNamed(*alert, QStringLiteral("OK"))->click();
        // Closing the alert must also clear the stored error, not just hide the window.
        EXPECT_FALSE(additions->errorMessage());
    }

    QList<vosk::testing::RecordingAnalyticsClient::Event> events(const char* name)
    {
        return analytics.client().events(QString::fromLatin1(name));
    }

    // Has to stay first: the variables below build their values from its path. Since members are
    // destroyed in reverse, the tree also outlasts the screen and its dialogs.
    QTemporaryDir root;
    testsupport::ScopedEnvironmentVariable home{"HOME", root.filePath(QStringLiteral("home")).toUtf8()};
    // Qt looks in the configuration folder for a user setting that moves Pictures. Pointing it at
    // an empty place leaves the default, the Pictures folder under the home set above.
    testsupport::ScopedEnvironmentVariable userDirectories{
        "XDG_CONFIG_HOME", root.filePath(QStringLiteral("home/.config")).toUtf8()};
    testsupport::ScopedEnvironmentVariable temporaryDirectory{"TMPDIR", temporary().toUtf8()};
    testsupport::ScopedEnvironmentVariable cacheDirectory{"XDG_CACHE_HOME", root.filePath(QStringLiteral("home/.cache")).toUtf8()};
    vosk::testing::ScopedRecordingAnalytics analytics;
    testsupport::ScopedCapturingLogger logger;
    QWidget screen;
    FolderAdditions* additions = nullptr;
    // Counts calls to the callback given to the additions, which is how the screen learns that the
    // folder may have changed.
    int addedCalls = 0;
};

} // namespace

TEST_F(FolderAdditionsTest, NamePromptIsTitledByTheAdditionAndOffersCreateOnlyForANonBlankName)
{
    for (const auto& [addition, title] : {std::pair{FolderAddition::file, QStringLiteral("New File")},
             std::pair{FolderAddition::folder, QStringLiteral("New Folder")}}) {
        FolderItemNamePrompt* prompt = openPrompt(addition);
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->windowTitle(), title);
        EXPECT_EQ(prompt->windowModality(), Qt::WindowModal);
        auto* field = prompt->findChild<QLineEdit*>(QStringLiteral("name"));
        EXPECT_EQ(field->placeholderText(), QStringLiteral("Name"));
        QAbstractButton* create = buttonNamed(*prompt, QStringLiteral("Create"));
        // Blankness is judged after trimming: spaces, a line break or a tab keep the button off,
        // while a letter with spaces around it turns it on.
        for (const auto& [name, enabled] :
            {std::pair{QStringLiteral(""), false}, std::pair{QStringLiteral("  "), false},
                std::pair{QStringLiteral("\n\t"), false}, std::pair{QStringLiteral(" a "), true}}) {
            field->setText(name);
            EXPECT_EQ(create->isEnabled(), enabled) << name.toStdString();
        }
        // Closes this round's prompt so that the next lookup finds the new one and not this.
        buttonNamed(*prompt, QStringLiteral("Cancel"))->click();
        EXPECT_FALSE(additions->addition());
    }
    EXPECT_TRUE(entriesOf(folder()).isEmpty());
    // Opening and cancelling leave no trace in analytics, not even an event for the attempt.
    EXPECT_TRUE(analytics.client().events().isEmpty());
    EXPECT_EQ(addedCalls, 0);
}

TEST_F(FolderAdditionsTest, PromptOpensEmptyAfterACancelledPromptHeldText)
{
    FolderItemNamePrompt* first = openPrompt(FolderAddition::file);
    first->findChild<QLineEdit*>(QStringLiteral("name"))->setText(QStringLiteral("draft.txt"));
    // The typed text is already held by the additions before Create is clicked, so it could carry
    // over into the next prompt.
    EXPECT_EQ(additions->name(), QStringLiteral("draft.txt"));
    buttonNamed(*first, QStringLiteral("Cancel"))->click();

    // Opened for the other kind of addition, to show that the text is cleared whichever one comes
    // next.
    FolderItemNamePrompt* second = openPrompt(FolderAddition::folder);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(additions->name().isEmpty());
    EXPECT_TRUE(second->findChild<QLineEdit*>(QStringLiteral("name"))->text().isEmpty());
    EXPECT_FALSE(buttonNamed(*second, QStringLiteral("Create"))->isEnabled());
}

TEST_F(FolderAdditionsTest, CreatesAnEmptyFileOrFolderUnderTheTrimmedName)
{
    // The blanks around the name, line break and tab included, must not end up in the name on
    // disk.
    createNamed(FolderAddition::file, QStringLiteral("  notes.txt \n"));
    EXPECT_FALSE(additions->addition());
    createNamed(FolderAddition::folder, QStringLiteral("\tSources "));

    EXPECT_EQ(entriesOf(folder()), (QStringList{"Sources", "notes.txt"}));
    const QFileInfo file(QDir(folder()).filePath("notes.txt"));
    EXPECT_TRUE(file.isFile());
    EXPECT_EQ(file.size(), 0);
    EXPECT_TRUE(QFileInfo(QDir(folder()).filePath("Sources")).isDir());
    const auto added = events("folder_item_added");
    ASSERT_EQ(added.size(), 2);
    // The whole map is compared, so an extra property, such as the item's name, would fail the
    // test.
    EXPECT_EQ(added[0].properties, (QVariantMap{{"addition", "file"}, {"count", 1}}));
    EXPECT_EQ(added[1].properties, (QVariantMap{{"addition", "folder"}, {"count", 1}}));
    EXPECT_EQ(addedCalls, 2);
    EXPECT_FALSE(showing<QMessageBox>(screen));
}

TEST_F(FolderAdditionsTest, RefusesInvalidNamesWithoutMakingAnything)
{
    // The third row is refused only once its blanks are trimmed away, so the check has to look at
    // the trimmed name.
    const QList<std::pair<FolderAddition, QString>> cases{
        {FolderAddition::file, "."},
        {FolderAddition::file, ".."},
        {FolderAddition::file, " .. "},
        {FolderAddition::file, "a/b"},
        {FolderAddition::folder, "a/b"},
        {FolderAddition::file, "a:b"},
        {FolderAddition::folder, "."},
    };
    for (const auto& [addition, name] : cases) {
        createNamed(addition, name);
        EXPECT_EQ(alertText(), invalidNameText) << name.toStdString();
        EXPECT_EQ(additions->errorMessage(), invalidNameText);
        dismissAlert();
    }
    EXPECT_TRUE(entriesOf(folder()).isEmpty());
    const auto failures = events("folder_item_add_failed");
    // One failure is recorded per row, in the order of the rows.
    ASSERT_EQ(failures.size(), cases.size());
    EXPECT_EQ(failures[0].properties,
        (QVariantMap{
            {"addition", "file"}, {"reason", "invalid_name"}, {"error", "vosk::FolderAdditionError invalid_name"}}));
    // Index 4 is the first row that asks for a folder, so the event follows the addition and not
    // just the error.
    EXPECT_EQ(failures[4].properties.value("addition"), "folder");
    EXPECT_TRUE(events("folder_item_added").isEmpty());
    EXPECT_EQ(addedCalls, 0);
}

TEST_F(FolderAdditionsTest, AnExistingItemIsNamedAndKeepsItsContents)
{
    writeFile(QDir(folder()).filePath("notes.txt"), "keep me");
    QDir(folder()).mkdir("Sources");
    writeFile(QDir(folder()).filePath("Sources/inside.txt"), "inside");
    // A new file and a new folder are each tried against an existing file and an existing folder.
    // The item already there decides the outcome, not whether the kinds match.
    const QList<std::pair<FolderAddition, QString>> cases{
        {FolderAddition::file, " notes.txt "},
        {FolderAddition::folder, "notes.txt"},
        {FolderAddition::folder, "Sources"},
        {FolderAddition::file, "Sources "},
    };
    for (const auto& [addition, name] : cases) {
        createNamed(addition, name);
        // The message gives the trimmed name, which is the one that clashed.
        EXPECT_EQ(alertText(), QStringLiteral("There is already something named “%1” here.").arg(name.trimmed()));
        dismissAlert();
    }
    EXPECT_EQ(contentsOf(QDir(folder()).filePath("notes.txt")), "keep me");
    // The file inside shows that the existing folder was neither replaced nor emptied.
    EXPECT_EQ(entriesOf(QDir(folder()).filePath("Sources")), QStringList{"inside.txt"});
    EXPECT_EQ(entriesOf(folder()), (QStringList{"Sources", "notes.txt"}));
    const auto failures = events("folder_item_add_failed");
    ASSERT_EQ(failures.size(), cases.size());
    EXPECT_EQ(failures[0].properties,
        (QVariantMap{{"addition", "file"}, {"reason", "already_exists"},
            {"error", "vosk::FolderAdditionError already_exists"}}));
    EXPECT_EQ(addedCalls, 0);
}

TEST_F(FolderAdditionsTest, AFolderInAFolderThatIsGoneFailsWithTheSystemsText)
{
    // The constructor made this folder, so it is removed again to let the system call itself fail.
    ASSERT_TRUE(QDir(folder()).removeRecursively());
    createNamed(FolderAddition::folder, QStringLiteral("Sources"));

    // Looks for the system's wording inside the alert, so the sentence around it may be worded
    // freely.
    EXPECT_TRUE(alertText().contains(qt_error_string(ENOENT))) << alertText().toStdString();
    EXPECT_TRUE(alertText().contains(QDir(folder()).filePath("Sources")));
    // The missing parent must not be created on the way to making the new folder.
    EXPECT_FALSE(QFileInfo::exists(folder()));
    const auto failures = events("folder_item_add_failed");
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].properties,
        (QVariantMap{{"addition", "folder"}, {"reason", "file_error"},
            {"error", QStringLiteral("NSPOSIXErrorDomain %1").arg(ENOENT)}}));
    EXPECT_EQ(addedCalls, 0);
}

TEST_F(FolderAdditionsTest, PickedFilesAreCopiedUnderTheFirstFreeName)
{
    // Each picked name meets items already in the folder.
    const QList<std::pair<QString, QString>> cases{
        {"photo.jpg", "photo 3.jpg"},
        {"Makefile", "Makefile 2"},
        {"archive.tar.gz", "archive.tar 2.gz"},
        {"readme.md", "readme.md"},
    };
    // With photo.jpg and photo 2.jpg taken, the next free name is photo 3.jpg. Only the last
    // extension moves behind the number, so archive.tar.gz becomes archive.tar 2.gz, and a name
    // that is free stays as it is.
    const QStringList existingNames{"photo.jpg", "photo 2.jpg", "Makefile", "archive.tar.gz"};
    for (const QString& existing : existingNames)
        writeFile(QDir(folder()).filePath(existing), "already here");
    QStringList names;
    for (const auto& [name, destination] : cases) {
        writeFile(picked(name), "picked " + name.toUtf8());
        names.append(name);
    }

    QFileDialog* importer = openPicker(FolderAddition::files);
    ASSERT_NE(importer, nullptr);
    EXPECT_EQ(importer->fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(importer->windowModality(), Qt::WindowModal);
    importer->setDirectory(pictures());
    pick(*importer, names);

    for (const auto& [name, destination] : cases)
        EXPECT_EQ(contentsOf(QDir(folder()).filePath(destination)), "picked " + name.toUtf8()) << name.toStdString();
    for (const QString& existing : existingNames)
        EXPECT_EQ(contentsOf(QDir(folder()).filePath(existing)), "already here");
    // The four items from before and the four copies; a larger number would mean that something
    // was left behind.
    EXPECT_EQ(entriesOf(folder()).size(), 8);
    EXPECT_FALSE(additions->addition());
    const auto added = events("folder_item_added");
    // One pick gives one event carrying the number of files, and one call to the callback, however
    // many files it holds.
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added[0].properties, (QVariantMap{{"addition", "files"}, {"count", 4}}));
    EXPECT_EQ(addedCalls, 1);
}

TEST(FolderAdditionFiles, FreeDestinationsKeepTheExtensionAfterTheNumber)
{
    QTemporaryDir folder;
    for (const QString& existing : QStringList{".bashrc", "notes.", "photo.jpg"})
        writeFile(folder.filePath(existing), "x");
    // A dangling link takes its name as much as a file does.
    ASSERT_TRUE(QFile::link(folder.filePath("nowhere"), folder.filePath("photo 2.jpg")));
    // A leading dot does not start an extension, and a dot at the end has nothing after it, so in
    // both cases the number goes at the very end. The dangling link makes photo 2.jpg count as
    // taken, which leads to photo 3.jpg.
    const QList<std::pair<QString, QString>> cases{
        {".bashrc", ".bashrc 2"},
        {"notes.", "notes. 2"},
        {"photo.jpg", "photo 3.jpg"},
        {"free.txt", "free.txt"},
    };
    for (const auto& [name, destination] : cases)
        EXPECT_EQ(vosk::FolderAdditionFiles::uniqueDestination(name, folder.path()), folder.filePath(destination));
}

TEST_F(FolderAdditionsTest, AFailedCopyStopsThePickWithTheFilesBeforeItKept)
{
    for (const QString& name : QStringList{"a.txt", "b.txt", "c.txt"})
        writeFile(picked(name), name.toUtf8());
    // The picker is opened by hand instead of through pickFiles, because a handler has to be
    // connected before it is accepted.
    QFileDialog* importer = openPicker(FolderAddition::files);
    ASSERT_NE(importer, nullptr);
    importer->setDirectory(pictures());
    // The second file goes away after the pick, before it is copied.
    QObject::connect(importer, &QFileDialog::filesSelected, [this] { QFile::remove(picked("b.txt")); });
    pick(*importer, {"a.txt", "b.txt", "c.txt"});

    // The first copy stays although the pick failed, and the third file is not tried after the
    // second one fails.
    EXPECT_EQ(entriesOf(folder()), QStringList{"a.txt"});
    EXPECT_TRUE(alertText().contains(picked("b.txt"))) << alertText().toStdString();
    EXPECT_TRUE(alertText().contains(qt_error_string(ENOENT)));
    const auto failures = events("folder_item_add_failed");
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].properties,
        (QVariantMap{{"addition", "files"}, {"reason", "file_error"},
            {"error", QStringLiteral("NSPOSIXErrorDomain %1").arg(ENOENT)}}));
    // The copy that was kept is not reported: a failed pick of files records only the failure and
    // does not call the callback.
    EXPECT_TRUE(events("folder_item_added").isEmpty());
    EXPECT_EQ(addedCalls, 0);
}

TEST_F(FolderAdditionsTest, PhotosThatDoNotDecodeAreSkippedAndCounted)
{
    for (const QString& name : QStringList{"a.png", "c.png", "e.bmp"})
        writeImage(picked(name));
    // Both names have a picture's extension, but one file holds text and the other is empty, so
    // the contents must decide and not the name.
    writeFile(picked("b.jpg"), "not a picture");
    writeFile(picked("d.png"), "");

    QFileDialog* picker = openPicker(FolderAddition::photos);
    ASSERT_NE(picker, nullptr);
    // Makes sure the redirected variables took effect; otherwise the picker might start in the
    // account's own Pictures folder.
    EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), pictures());
    EXPECT_EQ(picker->directory().absolutePath(), pictures());
    ASSERT_EQ(picker->nameFilters().size(), 1);
    for (const QString& pattern : QStringList{"*.png", "*.jpg", "*.bmp"})
        EXPECT_TRUE(picker->nameFilters().first().contains(pattern));
    pick(*picker, {"a.png", "b.jpg", "c.png", "d.png", "e.bmp"});

    EXPECT_EQ(entriesOf(folder()), (QStringList{"a.png", "c.png", "e.bmp"}));
    // Equal bytes show that the photos were copied as they are, not decoded and saved again.
    for (const QString& name : entriesOf(folder()))
        EXPECT_EQ(contentsOf(QDir(folder()).filePath(name)), contentsOf(picked(name)));
    const auto warnings = logger->eventsWithAction("add_photos");
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0].level, duzudevi::VidivLogLevel::warning);
    EXPECT_EQ(warnings[0].message, "Picked photos could not be loaded");
    // Two of the five picks are skipped, and the remaining three make up the count in the event
    // below.
    EXPECT_EQ(warnings[0].fields.value("skipped").toInt(), 2);
    EXPECT_EQ(warnings[0].fields.value("picked").toInt(), 5);
    const auto added = events("folder_item_added");
    ASSERT_EQ(added.size(), 1);
    // Skipped photos do not make the import fail: there is one event with both numbers, and no
    // separate failure is expected.
    EXPECT_EQ(added[0].properties, (QVariantMap{{"addition", "photos"}, {"count", 3}, {"skipped_count", 2}}));
    EXPECT_EQ(addedCalls, 1);
    EXPECT_FALSE(additions->addition());
    // The temporary copies are gone.
    EXPECT_TRUE(leftTemporaryCopies().isEmpty());
}

TEST_F(FolderAdditionsTest, PhotosThatAllDecodeCarryNoSkippedCount)
{
    writeImage(picked("a.png"));
    writeImage(QDir(folder()).filePath("a.png"));
    pickFiles(FolderAddition::photos, {"a.png"});

    // The copy steps aside for the photo already there. A space sorts before a dot, so a 2.png
    // comes first in the list.
    EXPECT_EQ(entriesOf(folder()), (QStringList{"a 2.png", "a.png"}));
    EXPECT_TRUE(logger->eventsWithAction("add_photos").isEmpty());
    const auto added = events("folder_item_added");
    ASSERT_EQ(added.size(), 1);
    // The skipped count is left out altogether when it would be zero.
    EXPECT_EQ(added[0].properties, (QVariantMap{{"addition", "photos"}, {"count", 1}}));
}

TEST_F(FolderAdditionsTest, APhotoImportFailingAtTheFirstPhotoStillTellsTheScreenOnce)
{
    writeImage(picked("a.png"));
    writeImage(picked("b.png"));
    QFileDialog* picker = openPicker(FolderAddition::photos);
    ASSERT_NE(picker, nullptr);
    // The folder goes away while the picker is open, so the photos still load and it is the
    // copying into the folder that fails.
    ASSERT_TRUE(QDir(folder()).removeRecursively());
    pick(*picker, {"a.png", "b.png"});

    EXPECT_TRUE(alertText().contains(qt_error_string(ENOENT))) << alertText().toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder()));
    const auto failures = events("folder_item_add_failed");
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].properties.value("addition"), "photos");
    EXPECT_EQ(failures[0].properties.value("reason"), "file_error");
    EXPECT_TRUE(events("folder_item_added").isEmpty());
    // Unlike a failed pick of files, a failed photo import still calls the callback, and does so
    // once for the pick.
    EXPECT_EQ(addedCalls, 1);
    // Temporary copies have to be cleared on the failing path as well, not just after a finished
    // import.
    EXPECT_TRUE(leftTemporaryCopies().isEmpty());
}

TEST_F(FolderAdditionsTest, WithoutAFolderNothingIsAdded)
{
    writeFile(picked("a.txt"), "a");
    writeImage(picked("b.png"));
    // Takes the folder away from the same object, so the prompts and pickers still open and accept
    // input but have nowhere to put it.
    additions->setFolder(std::nullopt);

    createNamed(FolderAddition::file, QStringLiteral("new.txt"));
    // With a folder set this name would raise an alert and record a failure. Without one it has to
    // pass in silence like the others.
    createNamed(FolderAddition::folder, QStringLiteral("a/b"));
    pickFiles(FolderAddition::files, {"a.txt"});
    pickFiles(FolderAddition::photos, {"b.png"});

    EXPECT_FALSE(additions->addition());
    EXPECT_TRUE(entriesOf(folder()).isEmpty());
    EXPECT_TRUE(leftTemporaryCopies().isEmpty());
    // The picked originals stay where they are.
    EXPECT_EQ(entriesOf(pictures()), (QStringList{"a.txt", "b.png"}));
    EXPECT_TRUE(analytics.client().events().isEmpty());
    EXPECT_TRUE(logger->eventsWithAction("add_photos").isEmpty());
    EXPECT_FALSE(showing<QMessageBox>(screen));
    EXPECT_EQ(addedCalls, 0);
}

TEST_F(FolderAdditionsTest, ClosingAPickerWithoutAPickAddsNothing)
{
    writeImage(picked("a.png"));
    for (const FolderAddition addition : {FolderAddition::files, FolderAddition::photos}) {
        QFileDialog* dialog = openPicker(addition);
        ASSERT_NE(dialog, nullptr);
        // The tests reach the name field by its object name, which works only with Qt's own dialog
        // and not with the platform's.
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        // A name is typed before closing, so the test shows that rejecting discards a pick that
        // was ready to be accepted.
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("a.png"));
        dialog->reject();
        // The addition is reset on rejection too, so the next round starts with none pending.
        EXPECT_FALSE(additions->addition());
    }
    EXPECT_TRUE(entriesOf(folder()).isEmpty());
    EXPECT_TRUE(analytics.client().events().isEmpty());
    EXPECT_EQ(addedCalls, 0);
}
