#include "Screens/ProjectFiles/ProjectFileLinkDestination.h"

#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Foundation/Paths.h"
#include "Screens/ProjectFiles/ProjectFileDetailView.h"
#include "Support/PinnedFont.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::project_file_link_destination_tests {
namespace {

using testing::PinnedFont;
// Only guards against a hang.
constexpr int patience = 60000;

void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

struct Folder {
    // The listing reads the root's run configuration from the library's state.
    tests::ScopedProjectsEnvironment environment;

    Folder()
    {
        base = *duzudevi::Paths::canonical(temporary.path());
        root = base + "/project";
        for (const char* folder : {"/src", "/Docs", "/assets10", "/assets2"})
            QDir().mkpath(root + folder);
        for (const char* file : {"/b.txt", "/A.txt", "/file10.txt", "/file2.txt", "/.hidden", "/src/main.cpp"})
            touch(root + file);
        QDir().mkpath(base + "/outside");
        touch(base + "/outside/secret.txt");
        QFile::link(base + "/outside", root + "/out-folder");
        QFile::link(base + "/outside/secret.txt", root + "/out-file.txt");
        QFile::link(root + "/src", root + "/src-link");
        QFile::link(root + "/nowhere", root + "/dangling");
    }

    QTemporaryDir temporary;
    QString base;
    QString root;
};

QStringList names(const ProjectFileLinkDestination& page)
{
    QStringList listed;
    for (int row = 0; row < page.listView()->count(); ++row)
        listed.append(page.listView()->item(row)->text());
    return listed;
}

TEST(ProjectFileLinkDestination, ListsAFolderWithFoldersFirstAndNothingThatLeadsOut)
{
    PinnedFont font;
    Folder folder;
    ProjectFileLinkDestination page({folder.root, folder.root, true}, QStringLiteral("chat-1"));
    EXPECT_EQ(page.detailView(), nullptr);
    EXPECT_EQ(NavigationItem::of(&page)->title(), "project");
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.listView()->count() > 0; }, patience));
    EXPECT_EQ(names(page), (QStringList{"assets2", "assets10", "Docs", "src", "src-link", ".hidden", "A.txt", "b.txt",
                                        "file2.txt", "file10.txt"}));
    // A link inside the root opens at its canonical place.
    const ProjectFileSystemItem& link = page.entries().at(4);
    EXPECT_EQ(link.url, folder.root + "/src-link");
    EXPECT_EQ(link.target, folder.root + "/src");
    EXPECT_TRUE(link.isDirectory);
}

TEST(ProjectFileLinkDestination, ATapPushesTheItemsPageOnTheSameStack)
{
    PinnedFont font;
    Folder folder;
    auto* page = new ProjectFileLinkDestination({folder.root, folder.root, true}, QStringLiteral("chat-1"));
    NavigationStack stack(new QLabel(QStringLiteral("chat")));
    stack.push(page);
    stack.resize(500, 400);
    stack.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stack));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->listView()->count() > 0; }, patience));

    const int source = int(names(*page).indexOf("src"));
    QListWidget* list = page->listView();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(source)).center());
    ASSERT_EQ(stack.depth(), 2);
    auto* pushed = qobject_cast<ProjectFileLinkDestination*>(stack.topPage());
    ASSERT_NE(pushed, nullptr);
    EXPECT_EQ(pushed->target(), (ChatFileTarget{folder.root, folder.root + "/src", true}));
    EXPECT_EQ(pushed->chatID(), "chat-1");
    EXPECT_EQ(stack.titleLabel()->text(), "src");

    ASSERT_TRUE(QTest::qWaitFor([&] { return pushed->listView()->count() > 0; }, patience));
    pushed->openEntry(0);
    auto* file = qobject_cast<ProjectFileLinkDestination*>(stack.topPage());
    ASSERT_NE(file, nullptr);
    ASSERT_NE(file->detailView(), nullptr);
    EXPECT_EQ(file->detailView()->fileURL(), folder.root + "/src/main.cpp");
    EXPECT_FALSE(file->detailView()->isSheetRoot());
    EXPECT_EQ(stack.titleLabel()->text(), "main.cpp");
}

} // namespace
} // namespace vosk::project_file_link_destination_tests
