/*
 * Pins the list of protected names and the search for one in a path, where a component must match
 * a name in full and in case.
 */
#include "Tools/ProtectedNames.h"

#include <gtest/gtest.h>

using namespace duzudevi;

TEST(ProtectedNames, AnyComponentThatIsExactlyAProtectedNameCounts)
{
    EXPECT_EQ(ProtectedNames::names(), (QStringList{QStringLiteral(".git"), QStringLiteral(".codex"),
                                                   QStringLiteral(".agents"), QStringLiteral(".aws")}));
    // In /home/a/.agents/project/.git the answer is .agents, although .git comes first in names():
    // the leftmost component wins, not the list order. A trailing slash or a relative path changes
    // nothing.
    const std::vector<std::pair<QString, std::optional<QString>>> cases{
        {QStringLiteral("/p/.git"), QStringLiteral(".git")},
        {QStringLiteral("/p/.git/hooks/pre-commit"), QStringLiteral(".git")},
        {QStringLiteral("/home/a/.agents/project/.git"), QStringLiteral(".agents")},
        {QStringLiteral(".aws/credentials"), QStringLiteral(".aws")},
        {QStringLiteral("/p/.codex/"), QStringLiteral(".codex")},
        {QStringLiteral("/p/.github/x"), std::nullopt},
        {QStringLiteral("/p/git/aws"), std::nullopt},
        {QStringLiteral("/p/.GIT/config"), std::nullopt},
        {QStringLiteral("/p/.git.bak/config"), std::nullopt},
        {QStringLiteral("/"), std::nullopt},
    };
    for (const auto& [path, name] : cases) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(ProtectedNames::componentIn(path), name);
    }
}
