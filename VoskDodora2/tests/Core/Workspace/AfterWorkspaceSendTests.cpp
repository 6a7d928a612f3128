/*
 * Runs the step that follows a workspace send through the four combinations of sent or refused and
 * narrow or wide, with closures that count calls in place of the real steps.
 */
#include "Core/Workspace/AfterWorkspaceSend.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace vosk::after_workspace_send_tests {
namespace {

TEST(AfterWorkspaceSend, ASentPromptHidesTheBrowserOnANarrowLayoutAndARefusedOneGoesToTheComposer)
{
    struct Case {
        const char* name;
        bool sent;
        bool isWideLayout;
        int browserHidden;
        QStringList inserted;
    };
    // The layout matters only for a prompt that was sent. A refused one is handed back to the
    // composer either way, and the browser stays.
    const std::vector<Case> cases{
        {"sent, narrow", true, false, 1, {}},
        {"sent, side by side", true, true, 0, {}},
        {"refused, narrow", false, false, 0, {"Run the shop."}},
        {"refused, side by side", false, true, 0, {"Run the shop."}},
    };
    for (const Case& row : cases) {
        int browserHidden = 0;
        QStringList inserted;
        // The closures write to locals of this pass, so no row sees another's calls.
        const AfterWorkspaceSend::Steps steps{[&browserHidden] { ++browserHidden; },
                                              [&inserted](const QString& text) { inserted.append(text); }};
        AfterWorkspaceSend::handle(row.sent, "Run the shop.", row.isWideLayout, steps);
        EXPECT_EQ(browserHidden, row.browserHidden) << row.name;
        EXPECT_EQ(inserted, row.inserted) << row.name;
    }
}

} // namespace
} // namespace vosk::after_workspace_send_tests
