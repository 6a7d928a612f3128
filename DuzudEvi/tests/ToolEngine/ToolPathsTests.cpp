/*
 * Checks how VidivToolManager turns the arguments of a tool call into values it can act on: a path
 * text becomes an absolute path within the chat's AgentScope or nothing, a refused path gets a
 * sentence explaining why, and a JSON value becomes a whole number or nothing. The path tests
 * share a fixture of real folders, because links can only be resolved on disk. resolvePath and
 * reachRefusal are given the same path and scope, one for the decision and the other for the
 * wording, so a change to one usually has to be matched in the other.
 */
#include "TemporaryFolder.h"

#include "ToolEngine/VidivToolManager.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace duzudevi;

namespace {

// A project with two used folders, a scratchpad and a folder outside them all.
class ToolPaths : public ::testing::Test {
protected:
    ToolPaths()
    {
        // All of these are siblings, so from the project root the used folders are ../shared and
        // ../assets. The refusal texts and the climbing paths in the table depend on this layout.
        root = folder.makeFolder(QStringLiteral("orbit"));
        shared = folder.makeFolder(QStringLiteral("shared"));
        assets = folder.makeFolder(QStringLiteral("assets"));
        scratchpad = folder.makeFolder(QStringLiteral("scratch"));
        outside = folder.makeFolder(QStringLiteral("elsewhere"));
        folder.writeFile(QStringLiteral("orbit/src/main.c"), "int main;\n");
    }

    // The last argument says whether the scope reaches everywhere. With false, the reach is the
    // root, the listed folders and the scratchpad.
    AgentScope project() const { return AgentScope(root, {shared, assets}, scratchpad, false); }

    // Declared first so that it exists before the constructor body makes folders in it.
    testsupport::TemporaryFolder folder;
    QString root;
    QString shared;
    QString assets;
    QString scratchpad;
    QString outside;
};

} // namespace

TEST_F(ToolPaths, PathsResolveWithinTheReachOnly)
{
    // Both links have names inside the root, so comparing path texts would accept them. Only
    // resolving them shows that one ends in "elsewhere" and the other ends nowhere.
    ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/escape")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/nowhere-target"), root + QStringLiteral("/dangling")));
    const AgentScope scope = project();
    const AgentScope scratchOnly(std::nullopt, {}, scratchpad, false);
    const AgentScope noReach;
    struct Case {
        const char* name;
        AgentScope scope;
        QString path;
        // No value means that the path is refused.
        std::optional<QString> expected;
    };
    // The rows show that the resolved path decides, not its spelling. "../shared/lib.c" and
    // "../elsewhere/x" both climb out of the root, but only the first lands in a used folder.
    // "/scratchpad" is a name that stands for the scratchpad folder and only has that meaning if
    // the scope has one; with AgentScope(root) it is an absolute path like any other and lies
    // outside. Relative paths start at the root, or at the scratchpad if there is no project.
    const std::vector<Case> cases{
        {"relative", scope, QStringLiteral("src/main.c"), root + QStringLiteral("/src/main.c")},
        {"blank and dot", scope, QStringLiteral(" . "), root},
        {"empty", scope, QString(), root},
        {"not yet there", scope, QStringLiteral("src/new/file.c"), root + QStringLiteral("/src/new/file.c")},
        {"used folder", scope, QStringLiteral("../shared/lib.c"), shared + QStringLiteral("/lib.c")},
        {"scratchpad", scope, QStringLiteral("/scratchpad"), scratchpad},
        {"in the scratchpad", scope, QStringLiteral("/scratchpad/notes/a.md"), scratchpad + QStringLiteral("/notes/a.md")},
        {"outside", scope, outside + QStringLiteral("/x"), std::nullopt},
        {"climbing out", scope, QStringLiteral("../elsewhere/x"), std::nullopt},
        {"link leading out", scope, QStringLiteral("escape/secret"), std::nullopt},
        {"dangling link", scope, QStringLiteral("dangling/x"), std::nullopt},
        {"scratchpad only, relative", scratchOnly, QStringLiteral("a.md"), scratchpad + QStringLiteral("/a.md")},
        {"no scratchpad: an ordinary path", AgentScope(root), QStringLiteral("/scratchpad/x"), std::nullopt},
        {"no reach at all", noReach, QStringLiteral("/tmp/x"), std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(VidivToolManager::resolvePath(row.path, row.scope), row.expected);
    }
}

TEST_F(ToolPaths, AScopeReachingEverywhereRefusesOnlyDanglingLinks)
{
    // No root and no scratchpad, so although each absolute path is within reach, a relative one
    // has nothing to start from and is refused below.
    const AgentScope everywhere(std::nullopt, {}, std::nullopt, true);
    EXPECT_EQ(VidivToolManager::resolvePath(outside + QStringLiteral("/x"), everywhere), outside + QStringLiteral("/x"));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("gone")), outside + QStringLiteral("/dangling")));
    const QString throughLink = outside + QStringLiteral("/dangling/x");
    EXPECT_EQ(VidivToolManager::resolvePath(throughLink, everywhere), std::nullopt);
    EXPECT_EQ(VidivToolManager::reachRefusal(throughLink, everywhere),
              "'" + throughLink + "' goes through a link to something that does not exist, so nothing can be read or "
                                  "written there.");
    EXPECT_EQ(VidivToolManager::resolvePath(QStringLiteral("notes.txt"), everywhere), std::nullopt);
    EXPECT_EQ(VidivToolManager::reachRefusal(QStringLiteral("notes.txt"), everywhere),
              "'notes.txt' is relative, and this chat is in no project for it to be relative to: give the whole path.");
}

TEST_F(ToolPaths, TheRefusalSaysWhatTheChatCanReach)
{
    // The leading space is quoted back as it was given, although resolvePath ignores blanks around
    // a path. The used folders appear relative to the root and in the order the scope lists them.
    EXPECT_EQ(VidivToolManager::reachRefusal(QStringLiteral(" /etc/hosts"), project()),
              "' /etc/hosts' is outside what this chat can reach. Paths are relative to the project root, and the "
              "project also uses ../shared, ../assets; the chat's scratchpad is /scratchpad. No tool reaches anything "
              "else; the app's section on projects says how a chat reaches another project's folder.");
    // The clauses on used folders and the scratchpad drop out when the scope has none.
    EXPECT_EQ(VidivToolManager::reachRefusal(QStringLiteral("/etc/hosts"), AgentScope(root)),
              "'/etc/hosts' is outside what this chat can reach. Paths are relative to the project root. No tool "
              "reaches anything else; the app's section on projects says how a chat reaches another project's folder.");
    EXPECT_EQ(VidivToolManager::reachRefusal(QStringLiteral("/etc/hosts"), AgentScope(std::nullopt, {}, scratchpad, false)),
              "'/etc/hosts' is outside what this chat can reach. It is not in a project yet, so the file tools reach "
              "only its scratchpad, /scratchpad, where relative paths go too. The app's section on projects says how a "
              "chat gets one.");
    // With no reach at all the path is not even quoted, since no other path would fare better.
    EXPECT_EQ(VidivToolManager::reachRefusal(QStringLiteral("/etc/hosts"), AgentScope()),
              "This chat is not in a project yet, and this needs one. The app's section on projects says how a chat "
              "gets one.");
}

TEST(ToolArguments, WholeNumbersAreReadStrictly)
{
    // A missing argument and a JSON null are different inputs with the same result, so the value
    // is an optional around Json.
    struct Case {
        std::optional<Json> value;
        std::optional<qint64> expected;
    };
    // Fractions are cut towards zero, so -3.9 gives -3 where rounding down would give -4. In
    // strings, spaces and tabs around the number are ignored but a line break is not, and
    // exponents are not read. Numbers beyond the range of qint64 are refused instead of wrapped:
    // the largest quint64 is about twice the largest qint64. true is refused too, although C++
    // would turn it into 1.
    const std::vector<Case> cases{
        {std::nullopt, std::nullopt},
        {Json(nullptr), std::nullopt},
        {Json(12), 12},
        {Json(-4), -4},
        {Json(3.9), 3},
        {Json(-3.9), -3},
        {Json("12"), 12},
        {Json(" 12\t"), 12},
        {Json("12\n"), std::nullopt},
        {Json("+7"), 7},
        {Json("-7"), -7},
        {Json("1e3"), std::nullopt},
        {Json(""), std::nullopt},
        {Json("-"), std::nullopt},
        {Json("99999999999999999999"), std::nullopt},
        {Json(std::numeric_limits<quint64>::max()), std::nullopt},
        {Json(1e300), std::nullopt},
        {Json::array({1}), std::nullopt},
        {Json::object(), std::nullopt},
        {Json(true), std::nullopt},
    };
    for (const Case& row : cases) {
        // dump() prints a JSON null as "null", so the trace keeps it apart from an absent value.
        SCOPED_TRACE(row.value ? row.value->dump() : std::string("absent"));
        EXPECT_EQ(VidivToolManager::integerArgument(row.value), row.expected);
    }
}
