#include "Core/Repositories/GitHubPageLink.h"

#include <gtest/gtest.h>

TEST(GitHubPageLinkTest, OnlyHttpsPagesOnGitHubsWebHostOpen)
{
    const struct {
        const char* address;
        bool opens;
    } cases[] = {
        {"https://github.com/octo/tools", true},
        {"https://GitHub.com/octo/tools", true},
        {"https://www.github.com/octo/tools", true},
        {"http://github.com/octo/tools", false},
        {"https://github.com.example.net/octo/tools", false},
        {"https://example.net/github.com/octo", false},
        {"https://someone:secret@github.com/octo/tools", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ssh://git@github.com/octo/tools.git", false},
        {"", false},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(vosk::GitHubPageLink::opensInBrowser(QUrl(QString::fromUtf8(entry.address))), entry.opens)
            << entry.address;
}
