/*
 * Exercises the per-project JSON file that keeps, for each repository key and account, a server
 * project ID, a link and a preview. Most tests put raw bytes on disk, call the store, and compare
 * the decoded State or the bytes it wrote back. The whole-file calls read and update run with the
 * store's lock held by the caller, while the single-member calls such as setLink and projectID are
 * made without it. The later tests lay out several projects side by side and ask the reverse
 * question: which local projects publish to a given server project.
 */
#include "Core/Publishing/PublishProjectStore.h"

#include "Storage/ProjectLocations.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "Json/JsonText.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using PublishProjectStore::State;

class PublishProjectStoreTests : public ::testing::Test {
protected:
    // Goes around the store, so a test can plant content that the store itself would not write,
    // such as broken JSON.
    void writeFile(const QByteArray& content) const
    {
        environment.temp.writeFile("app/ZRMeta/Kiosk/" + PublishProjectStore::fileName, content);
    }
    // Returns the State by value, so the caller compares its own copy after the lock has been
    // released.
    State readHeld() const
    {
        const std::scoped_lock held(PublishProjectStore::lock());
        return PublishProjectStore::read(project);
    }
    QByteArray fileBytes() const
    {
        return environment.temp.readFile("app/ZRMeta/Kiosk/" + PublishProjectStore::fileName);
    }

    // Members initialise in this order: the project folder comes from the environment, and both
    // repositories are built from the project path.
    tests::ScopedProjectsEnvironment environment;
    QString project = environment.projectFolder(QStringLiteral("Kiosk"));
    // The third value is the owning project and the fourth the key its entries are filed under.
    // Here root and docs share one owner, so they share one file and differ by the keys "." and
    // "docs".
    ScopedRepository root{QStringLiteral("."), project, project, QStringLiteral(".")};
    ScopedRepository docs{QStringLiteral("docs"), project + "/docs", project, QStringLiteral("docs")};
};

// Projects in the project-metadata root, each with its own file.
class LocalProjectsTests : public ::testing::Test {
protected:
    explicit LocalProjectsTests(bool projectsAnywhere = false)
        : environment(projectsAnywhere)
    {
        // Drops the shared locations once the new environment stands, so that folders registered
        // by an earlier test cannot show up in this one.
        duzudevi::ProjectLocations::setSharedForTesting(nullptr);
    }
    // This body runs before the environment member is destroyed, so the shared object is let go
    // while the temporary folders still exist.
    ~LocalProjectsTests() override { duzudevi::ProjectLocations::setSharedForTesting(nullptr); }

    // The folder name is free: it may be a project name, an ID, or a name that no project folder
    // has.
    void writeState(const QString& stateFolder, const QByteArray& content) const
    {
        environment.temp.writeFile("app/ZRMeta/" + stateFolder + "/" + PublishProjectStore::fileName, content);
    }

    tests::ScopedProjectsEnvironment environment;
};

class LocalProjectsAnywhereTests : public LocalProjectsTests {
protected:
    LocalProjectsAnywhereTests()
        : LocalProjectsTests(true)
    {
    }
};

TEST_F(PublishProjectStoreTests, OnlyAWholeFileOfTheRightFormReadsAsState)
{
    // The members come in the order repositories, links, previews; the empty braces in the middle
    // are the links that the JSON leaves out.
    const State published{
        {{".", {{"acc", "srv-1"}}}}, {}, {{".", {{"acc", PublishPreview{4, "https://p/4", true, {}}}}}}};
    struct Case {
        const char* name;
        QByteArray content;
        State expected;
    };
    // An expected value of {} is an empty State. In the second case the repositories entry is
    // valid, yet it is lost with the bad preview, because decoding is all or nothing.
    const Case cases[] = {
        {"missing members are empty",
            R"({"repositories": {".": {"acc": "srv-1"}}, "previews": {".": {"acc": {"number": 4, "link": "https://p/4", "isLive": true}}}})",
            published},
        {"a preview without isLive spoils the whole file",
            R"({"repositories": {".": {"acc": "srv-1"}}, "previews": {".": {"acc": {"number": 4, "link": "x"}}}})", {}},
        {"a number where a text belongs", R"({"repositories": {".": {"acc": 12}}})", {}},
        {"a fractional version number",
            R"({"previews": {".": {"acc": {"number": 1.5, "link": "x", "isLive": false}}}})", {}},
        {"not an object", "[]", {}},
        {"not JSON", "{", {}},
    };
    for (const Case& testCase : cases) {
        writeFile(testCase.content);
        EXPECT_EQ(readHeld(), testCase.expected) << testCase.name;
    }
    // A file that does not exist reads the same as one that does not decode: as an empty State.
    QFile::remove(PublishProjectStore::filePath(project));
    EXPECT_EQ(readHeld(), State());
}

TEST_F(PublishProjectStoreTests, AnUpdateWritesAllMembersSortedAndSetsAsideWhatDidNotDecode)
{
    // The number 12 stands where a link text belongs, so this file does not decode and the update
    // below starts from an empty State.
    writeFile(R"({"links": {".": {"acc": 12}}})");
    {
        const std::scoped_lock held(PublishProjectStore::lock());
        PublishProjectStore::update(project, [](State& state) {
            // Inserted with b-acc first, so the sorted output below comes from the ordering and
            // not from the order of insertion.
            state.repositories["."]["b-acc"] = "srv-b";
            state.repositories["."]["a-acc"] = "srv-a";
            state.previews["site"]["a-acc"] = PublishPreview{2, "https://p/2", false, QStringLiteral("f00d")};
        });
    }
    // The comparison is byte for byte, so it also fixes the indentation, the missing final line
    // break, and that the empty links member is still written as {}.
    EXPECT_EQ(fileBytes(), QByteArray(R"({
  "links": {},
  "previews": {
    "site": {
      "a-acc": {
        "fingerprint": "f00d",
        "isLive": false,
        "link": "https://p/2",
        "number": 2
      }
    }
  },
  "repositories": {
    ".": {
      "a-acc": "srv-a",
      "b-acc": "srv-b"
    }
  }
})"));
    const QStringList setAside = QDir(environment.stateFolder(QStringLiteral("Kiosk")))
                                     .entryList({PublishProjectStore::fileName + ".unreadable-*"}, QDir::Files);
    // Stops the test here on a mismatch, since first() below needs a non-empty list.
    ASSERT_EQ(setAside.size(), 1);
    EXPECT_EQ(environment.temp.readFile("app/ZRMeta/Kiosk/" + setAside.first()), R"({"links": {".": {"acc": 12}}})");
}

TEST_F(PublishProjectStoreTests, MovingARepositoryMovesEachMembersEntriesAndLeavesOthers)
{
    State state;
    // The target key "Kiosk" already has an entry for the same account. The move must let srv-root
    // replace srv-stale there.
    state.repositories
        = {{".", {{"acc", "srv-root"}}}, {"Kiosk", {{"acc", "srv-stale"}}}, {"docs", {{"acc", "srv-docs"}}}};
    state.links = {{".", {{"acc", "https://kiosk.example"}}}};
    state.previews = {{"docs", {{"acc", PublishPreview{1, "https://p/1", true, {}}}}}};
    EXPECT_TRUE(state.holds("."));

    state.moveRepository(".", "Kiosk");
    EXPECT_FALSE(state.holds("."));
    EXPECT_EQ(state.repositories,
        (std::map<QString, std::map<QString, QString>>{
            {"Kiosk", {{"acc", "srv-root"}}}, {"docs", {{"acc", "srv-docs"}}}}));
    EXPECT_EQ(
        state.links, (std::map<QString, std::map<QString, QString>>{{"Kiosk", {{"acc", "https://kiosk.example"}}}}));
    // The moved key had no previews, so the move must not create an empty "Kiosk" entry among
    // them.
    EXPECT_EQ(state.previews.size(), 1U);
    EXPECT_TRUE(state.previews.contains("docs"));
}

TEST_F(PublishProjectStoreTests, EachCallReadsAndStoresItsOwnMemberForTheRepositoryAndAccount)
{
    writeFile(R"({"repositories": {".": {"acc": "srv-1"}}})");
    EXPECT_EQ(PublishProjectStore::projectID(root, "acc"), QStringLiteral("srv-1"));
    EXPECT_EQ(PublishProjectStore::link(root, "acc"), std::nullopt);
    EXPECT_EQ(PublishProjectStore::preview(root, "acc"), std::nullopt);

    const PublishPreview preview{7, "https://p/7", false, QStringLiteral("beef")};
    PublishProjectStore::setLink("https://kiosk.example", root, "acc");
    PublishProjectStore::setPreview(preview, root, "acc");
    PublishProjectStore::setLink("https://docs.example", docs, "other");
    PublishProjectStore::setLink("https://kiosk2.example", root, "acc");

    struct Case {
        const char* name;
        std::optional<QString> found;
        std::optional<QString> expected;
    };
    // The lookups run while this array is built, after all the writes above, so each case sees the
    // final state of the file.
    const Case cases[] = {
        {"the id stays beside the new members", PublishProjectStore::projectID(root, "acc"), "srv-1"},
        {"a later link replaces the earlier", PublishProjectStore::link(root, "acc"), "https://kiosk2.example"},
        {"another repository's link", PublishProjectStore::link(docs, "other"), "https://docs.example"},
        {"another account has none", PublishProjectStore::link(root, "other"), std::nullopt},
        {"another repository has none", PublishProjectStore::link(docs, "acc"), std::nullopt},
        {"no id where only a link is stored", PublishProjectStore::projectID(docs, "other"), std::nullopt},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(testCase.found, testCase.expected) << testCase.name;
    EXPECT_EQ(PublishProjectStore::preview(root, "acc"), preview);
    EXPECT_EQ(PublishProjectStore::preview(root, "other"), std::nullopt);
    // Another repository value with the same owner and key is the same repository.
    const ScopedRepository sameRoot{QStringLiteral("../Kiosk"), QStringLiteral("/elsewhere"), project, "."};
    EXPECT_EQ(PublishProjectStore::preview(sameRoot, "acc"), preview);
}

TEST_F(PublishProjectStoreTests, ClearingAPublicationKeepsTheServerProjectAndEmptyInnerMaps)
{
    PublishProjectStore::setProjectID("srv-1", root, "acc");
    PublishProjectStore::setLink("https://kiosk.example", root, "acc");
    PublishProjectStore::setPreview(PublishPreview{3, "https://p/3", true, {}}, root, "acc");
    PublishProjectStore::setLink("https://b.example", root, "b-acc");

    PublishProjectStore::clearPublication(root, "acc");
    // Nothing is stored for docs, so this call must leave no trace in the expected state.
    PublishProjectStore::clearPublication(docs, "acc");
    // The ID of acc stays, the link of b-acc stays, and "." remains among the previews with an
    // empty map.
    const State expected{{{".", {{"acc", "srv-1"}}}}, {{".", {{"b-acc", "https://b.example"}}}}, {{".", {}}}};
    EXPECT_EQ(readHeld(), expected);
    EXPECT_EQ(PublishProjectStore::projectID(root, "acc"), QStringLiteral("srv-1"));

    // The only account's entries leave empty objects; none is made for the other repository.
    PublishProjectStore::clearPublication(root, "b-acc");
    // Parsing the bytes shows that the empty objects really are in the file, without depending on
    // its layout.
    EXPECT_EQ(duzudevi::JsonText::parse(fileBytes()),
        (duzudevi::Json{{"links", {{".", duzudevi::Json::object()}}}, {"previews", {{".", duzudevi::Json::object()}}},
            {"repositories", {{".", {{"acc", "srv-1"}}}}}}));
}

// The order is by account and then by server project ID, both compared as text.
TEST_F(PublishProjectStoreTests, ProjectIDsListsEveryStoredPairInOrderWithRepeats)
{
    EXPECT_TRUE(PublishProjectStore::projectIDs(project).isEmpty());
    writeFile(R"({"repositories": {".": {"b": "srv-2", "a": "srv-9", "\ud83d\ude00": "srv-0", "\uff5e": "srv-0"},
                                   "docs": {"a": "srv-10", "b": "srv-2"}, "shop": {}},
                  "links": {"web": {"z": "https://only.a.link"}}})");
    // As text "srv-10" sorts before "srv-9", and b with srv-2 appears twice because two
    // repositories hold it. U+FF5E comes before U+1F600 by code point; comparing UTF-16 units
    // would reverse them, as the pair starts with D83D.
    const QList<SiteTakedown> expected{{"a", "srv-10"}, {"a", "srv-9"}, {"b", "srv-2"}, {"b", "srv-2"},
        {QStringLiteral("\uff5e"), "srv-0"}, {QString::fromUtf8("\U0001F600"), "srv-0"}};
    EXPECT_EQ(PublishProjectStore::projectIDs(project), expected);

    writeFile("{");
    EXPECT_TRUE(PublishProjectStore::projectIDs(project).isEmpty());
}

TEST_F(LocalProjectsTests, EachServerProjectGetsTheProjectsPublishingToItForTheAccount)
{
    // Two repositories of one project publish to the same server project, yet the project must be
    // listed once.
    const QByteArray toShop = R"({"repositories": {".": {"acc": "srv-shop"}, "web": {"acc": "srv-shop"}}})";
    writeState("Zeta", toShop);
    writeState("Alpha", toShop);
    // Blog reaches srv-shop only through the account "other", so it must be missing from the
    // answer for acc.
    writeState("Blog", R"({"repositories": {"site": {"acc": "srv-blog", "other": "srv-shop"}}})");
    writeState("Linked", R"({"links": {".": {"acc": "srv-shop"}}})");
    // The empty preview object lacks its required members, which spoils the whole file, so its
    // matching ID does not count.
    writeState("Broken", R"({"repositories": {".": {"acc": "srv-shop"}}, "previews": {".": {"acc": {}}}})");
    writeState(".Hidden", toShop);
    // A plain file beside the state folders that mentions srv-shop; it must not be taken for a
    // project.
    environment.temp.writeFile("app/ZRMeta/site-takedowns.json", R"([{"accountID":"acc","projectID":"srv-shop"}])");

    // Zeta was written before Alpha, so the list is sorted. An ID that nobody publishes to still
    // gets a key, with an empty list.
    const std::map<QString, QStringList> expected{{"srv-shop", {"Alpha", "Zeta"}}, {"srv-blog", {"Blog"}},
        {"srv-none", {}}};
    EXPECT_EQ(PublishProjectStore::localProjectsByServerProject({"srv-shop", "srv-blog", "srv-none"}, "acc"), expected);
    EXPECT_EQ(PublishProjectStore::localProjects("srv-shop", "other"), QStringList{"Blog"});
    EXPECT_EQ(PublishProjectStore::localProjects("srv-blog", "nobody"), QStringList());

    // With no metadata directory there is nothing to search, and the answer is an empty list.
    duzudevi::Vidiv::setMetaDirectory(std::nullopt);
    EXPECT_EQ(PublishProjectStore::localProjects("srv-shop", "acc"), QStringList());
}

TEST_F(LocalProjectsAnywhereTests, ProjectsAnywhereNameProjectsByTheirFolderAndLeaveRemovedOnesOut)
{
    const std::shared_ptr<duzudevi::ProjectLocations> locations = duzudevi::ProjectLocations::shared();
    locations->registerFolder(environment.temp.makeFolder("elsewhere/Garden"), "id-garden");
    locations->registerFolder(environment.temp.makeFolder("elsewhere/Gone"), "id-gone");
    locations->markRemoved("id-gone");
    const QByteArray toShop = R"({"repositories": {".": {"acc": "srv-shop"}}})";
    // The state folders of registered projects are named by ID; "Unlisted" has no registration at
    // all.
    for (const char* stateFolder : {"id-garden", "id-gone", "Unlisted"})
        writeState(stateFolder, toShop);

    // id-garden is shown as "Garden", the last part of its folder path. The removed project is
    // left out, and the unregistered one falls back to the name of its state folder.
    EXPECT_EQ(PublishProjectStore::localProjects("srv-shop", "acc"), (QStringList{"Garden", "Unlisted"}));
}

} // namespace
} // namespace vosk::testing
