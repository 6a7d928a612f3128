#include "Core/Publishing/PublishProjectStore.h"

#include "Support/ScopedProjectsEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using PublishProjectStore::State;

class PublishProjectStoreTests : public ::testing::Test {
protected:
    void writeFile(const QByteArray& content) const
    {
        environment.temp.writeFile("app/ZRMeta/Kiosk/" + PublishProjectStore::fileName, content);
    }
    State readHeld() const
    {
        const std::scoped_lock held(PublishProjectStore::lock());
        return PublishProjectStore::read(project);
    }
    QByteArray fileBytes() const
    {
        return environment.temp.readFile("app/ZRMeta/Kiosk/" + PublishProjectStore::fileName);
    }

    tests::ScopedProjectsEnvironment environment;
    QString project = environment.projectFolder(QStringLiteral("Kiosk"));
};

TEST_F(PublishProjectStoreTests, OnlyAWholeFileOfTheRightFormReadsAsState)
{
    const State published{
        {{".", {{"acc", "srv-1"}}}}, {}, {{".", {{"acc", PublishPreview{4, "https://p/4", true, {}}}}}}};
    struct Case {
        const char* name;
        QByteArray content;
        State expected;
    };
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
    QFile::remove(PublishProjectStore::filePath(project));
    EXPECT_EQ(readHeld(), State());
}

TEST_F(PublishProjectStoreTests, AnUpdateWritesAllMembersSortedAndSetsAsideWhatDidNotDecode)
{
    writeFile(R"({"links": {".": {"acc": 12}}})");
    {
        const std::scoped_lock held(PublishProjectStore::lock());
        PublishProjectStore::update(project, [](State& state) {
            state.repositories["."]["b-acc"] = "srv-b";
            state.repositories["."]["a-acc"] = "srv-a";
            state.previews["site"]["a-acc"] = PublishPreview{2, "https://p/2", false, QStringLiteral("f00d")};
        });
    }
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
    ASSERT_EQ(setAside.size(), 1);
    EXPECT_EQ(environment.temp.readFile("app/ZRMeta/Kiosk/" + setAside.first()), R"({"links": {".": {"acc": 12}}})");
}

TEST_F(PublishProjectStoreTests, MovingARepositoryMovesEachMembersEntriesAndLeavesOthers)
{
    State state;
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
    EXPECT_EQ(state.previews.size(), 1U);
    EXPECT_TRUE(state.previews.contains("docs"));
}

} // namespace
} // namespace vosk::testing
