#include "AddProjectFixture.h"

#include "Screens/Projects/CreateProjectView.h"
#include "Screens/Projects/FailureLine.h"
#include "Screens/Projects/NewProjectLocationSection.h"
#include "Screens/Projects/PageActionButton.h"
#include "Screens/Projects/SectionFooter.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/ProminentButton.h"

#include "GitCommandLine.h"
#include "Projects/ProjectModel.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QSignalSpy>

namespace vosk::testing {
namespace {

class CreateProjectViewTest : public AddProjectFixture {
protected:
    CreateProjectView* makePage(NewProjectKind kind)
    {
        auto* page = new CreateProjectView(kind, projects.get(), picker);
        show(page);
        return page;
    }

    static bool isCreateEnabled(const CreateProjectView* page) { return page->createButton()->button()->isEnabled(); }
};

} // namespace

TEST_F(CreateProjectViewTest, EachKindHasItsTitleAndSummary)
{
    struct Case {
        NewProjectKind kind;
        QString title;
        QString summaryStart;
    };
    const Case cases[] = {
        {NewProjectKind::folder(), "New Folder", "Creates an empty folder, with no git repository in it."},
        {NewProjectKind::repository(), "New Repository",
            "Creates a folder with an empty git repository on main, and no commits yet."},
        {NewProjectKind::fromTemplate(ProjectTemplate::game), "New Game",
            "Creates a folder with an empty git repository on main. Its repo type is Game."},
        {NewProjectKind::fromTemplate(ProjectTemplate::iOSApp), "New iOS App",
            "Creates a folder with a SwiftUI app for iOS, with an API key manager, in a git repository on main"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.title.toStdString());
        CreateProjectView* page = makePage(test.kind);
        EXPECT_EQ(NavigationItem::of(page)->title(), test.title);
        EXPECT_TRUE(page->summary()->text().startsWith(test.summaryStart)) << page->summary()->text().toStdString();
        delete page;
    }
}

TEST_F(CreateProjectViewTest, CreateWaitsForANameThatIsNotBlankAndForAFolder)
{
    CreateProjectView* page = makePage(NewProjectKind::folder());
    EXPECT_FALSE(page->locationSection()->location()) << "no folder is remembered yet";
    QTest::keyClicks(page->nameField(), QStringLiteral("Notes"));
    EXPECT_FALSE(isCreateEnabled(page)) << "no folder chosen";

    const QString code = environment.temp.makeFolder(QStringLiteral("Code"));
    QTest::mouseClick(page->locationSection()->chooseButton(), Qt::LeftButton);
    ASSERT_TRUE(picker->isAsking());
    EXPECT_EQ(picker->asked().last().selection, ProjectFilePicker::Selection::oneFolder);
    picker->answer({});
    EXPECT_FALSE(page->locationSection()->location()) << "cancelling keeps what there was";
    QTest::mouseClick(page->locationSection()->chooseButton(), Qt::LeftButton);
    picker->answer({code});
    EXPECT_EQ(page->locationSection()->location(), code);
    EXPECT_TRUE(isCreateEnabled(page));

    page->nameField()->setText(QStringLiteral("   "));
    EXPECT_FALSE(isCreateEnabled(page)) << "spaces are no name";
    QTest::keyClick(page->nameField(), Qt::Key_Return);
    EXPECT_EQ(QDir(code).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList()) << "Return did nothing";
}

TEST_F(CreateProjectViewTest, CreatingARepositoryHandsOnTheProjectOnceAndStaysDone)
{
    const QString code = rememberedFolder(QStringLiteral("Code"));
    CreateProjectView* page = makePage(NewProjectKind::repository());
    EXPECT_EQ(page->locationSection()->location(), code) << "the remembered folder is where it starts";
    QSignalSpy made(page, &AddProjectPage::projectMade);
    QSignalSpy busy(page, &AddProjectPage::busyChanged);
    QTest::keyClicks(page->nameField(), QStringLiteral("  Engine "));
    QTest::mouseClick(page->createButton()->button(), Qt::LeftButton);
    EXPECT_TRUE(page->isBusy());
    EXPECT_FALSE(page->nameField()->isEnabled()) << "the form is closed while it works";
    EXPECT_FALSE(page->locationSection()->chooseButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !page->isBusy(); }));

    ASSERT_EQ(made.count(), 1);
    const auto project = made.at(0).at(0).value<std::shared_ptr<duzudevi::ProjectModel>>();
    ASSERT_TRUE(project);
    EXPECT_EQ(project->path(), code + QStringLiteral("/Engine"));
    EXPECT_EQ(testsupport::gitOutput({"-C", project->path(), "symbolic-ref", "HEAD"}), QStringLiteral("refs/heads/main\n"));
    EXPECT_EQ(busy.count(), 2);
    EXPECT_TRUE(page->hasCreated());
    EXPECT_FALSE(isCreateEnabled(page)) << "a page creates one project";
    page->create();
    EXPECT_EQ(made.count(), 1);
}

TEST_F(CreateProjectViewTest, AFailureShowsItsSentenceUntilTheNameChanges)
{
    const QString code = rememberedFolder(QStringLiteral("Code"));
    environment.temp.makeFolder(QStringLiteral("Code/notes"));
    CreateProjectView* page = makePage(NewProjectKind::folder());
    QTest::keyClicks(page->nameField(), QStringLiteral("Notes"));
    QTest::keyClick(page->nameField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !page->isBusy(); }));

    EXPECT_EQ(page->failureLine()->message(), QStringLiteral("\u201CNotes\u201D is already taken. Choose another name."));
    EXPECT_TRUE(page->nameField()->isEnabled());
    EXPECT_EQ(page->nameField()->text(), QStringLiteral("Notes")) << "the name stays for another try";
    EXPECT_EQ(page->locationSection()->location(), code);
    const auto failed = events(QStringLiteral("project_create_failed"));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0].properties.value("reason").toString(), QStringLiteral("name_taken"));
    EXPECT_EQ(failed[0].properties.value("method").toString(), QStringLiteral("empty_folder"));

    QTest::keyClicks(page->nameField(), QStringLiteral(" 2"));
    EXPECT_TRUE(page->failureLine()->isHidden()) << "typing takes the failure away";
    QTest::keyClick(page->nameField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return page->hasCreated(); }));
    EXPECT_TRUE(QFileInfo(code + QStringLiteral("/Notes 2")).isDir());
}

TEST(NewProjectLocationSectionTests, ThePathReadsFromHomeAndTheFooterSaysWhatTheFolderIsFor)
{
    const QString home = QDir::homePath();
    struct Case {
        std::optional<QString> location;
        QString shown;
    };
    const Case cases[] = {
        {std::nullopt, "None"},
        {home, "~"},
        {home + QStringLiteral("/Code/Apps"), "~/Code/Apps"},
        {QStringLiteral("/srv/projects"), "/srv/projects"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(NewProjectLocationSection::displayPath(test.location), test.shown);
    EXPECT_EQ(NewProjectLocationSection::footerText(std::nullopt),
        QStringLiteral("Choose the folder the project goes in. New projects go there from then on."));
    EXPECT_EQ(NewProjectLocationSection::footerText(home), QStringLiteral("The project's folder is made inside it."));
}

} // namespace vosk::testing
