/*
 * Checks that the iOS app pack's template for a name equals what ProjectTemplateFiles::writeIOSApp
 * gives for it, and that the web app pack returns no template at all.
 */
#include "Core/Packs/CapabilityPack.h"
#include "Core/Templates/ProjectTemplateFiles.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

TEST(CapabilityPackTemplates, TheIOSAppPackOffersTheTemplateAndOtherPacksNone)
{
    const auto iosApp = CapabilityPack::packForRepoType(RepoType::iOSApp);
    ASSERT_TRUE(iosApp);
    EXPECT_EQ(iosApp->projectTemplate(QStringLiteral("Notes")), ProjectTemplateFiles::writeIOSApp(QStringLiteral("Notes")));
    EXPECT_EQ(
        CapabilityPack::packForRepoType(RepoType::webApp)->projectTemplate(QStringLiteral("Notes")), std::nullopt);
}

} // namespace
} // namespace vosk
