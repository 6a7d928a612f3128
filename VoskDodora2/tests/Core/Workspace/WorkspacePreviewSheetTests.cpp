/*
 * Covers what the preview sheet does when it opens: whether it starts a build, whether it shows
 * one as running, and which address its open action uses. The start chosen by startFor() is the
 * kind of value isBuildingAtStart() then takes, while addressToOpen() picks between the publish
 * phase and the stored preview. The functions are static and get their facts as arguments, so each
 * case stands alone.
 */
#include "Core/Workspace/WorkspacePreviewSheet.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

using Start = PreviewRunSheetStart;

PublishPreview storedPreview(QString link)
{
    return {2, std::move(link), false, QStringLiteral("f1")};
}

PublishPhase ready(QString previewURL)
{
    return PublishPhase::ready({5, std::move(previewURL), std::nullopt});
}

TEST(WorkspacePreviewSheet, ABuildStartsOnlyWithNothingBuiltAndNothingBuilding)
{
    EXPECT_EQ(WorkspacePreviewSheet::startFor(false, false), Start::build);
    EXPECT_EQ(WorkspacePreviewSheet::startFor(false, true), Start::stale);
    EXPECT_EQ(WorkspacePreviewSheet::startFor(true, false), Start::stale);
    EXPECT_EQ(WorkspacePreviewSheet::startFor(true, true), Start::stale);
}

TEST(WorkspacePreviewSheet, TheSheetFollowsABuildItStartedOrOneUnderWay)
{
    EXPECT_TRUE(WorkspacePreviewSheet::isBuildingAtStart(Start::build, false));
    EXPECT_TRUE(WorkspacePreviewSheet::isBuildingAtStart(Start::build, true));
    // With a stale start the second argument decides, because the sheet began no build itself.
    // With a build start both values give true.
    EXPECT_TRUE(WorkspacePreviewSheet::isBuildingAtStart(Start::stale, true));
    EXPECT_FALSE(WorkspacePreviewSheet::isBuildingAtStart(Start::stale, false));
}

TEST(WorkspacePreviewSheet, OpenPrefersTheReadyPreviewToTheStoredOneAndOpensOnlyWebAddresses)
{
    struct Row {
        const char* name;
        std::optional<PublishPhase> phase;
        std::optional<PublishPreview> preview;
        std::optional<QUrl> expected;
    };
    // The hosts differ so that the result shows which source won, the ready phase or the stored
    // preview.
    const QUrl built(QStringLiteral("https://p5.preview.example/"));
    const QUrl stored(QStringLiteral("https://p2.preview.example/"));
    const Row rows[] = {
        {"the ready phase's preview first", ready(built.toString()), storedPreview(stored.toString()), built},
        {"the stored preview without a ready phase", std::nullopt, storedPreview(stored.toString()), stored},
        {"a running phase has no preview", PublishPhase::building(), storedPreview(stored.toString()), stored},
        {"an empty ready preview leaves the stored one", ready(QString()), storedPreview(stored.toString()), stored},
        {"nothing to open", std::nullopt, std::nullopt, std::nullopt},
        {"a failed phase with nothing stored", PublishPhase::failed({{}, QStringLiteral("network"), QStringLiteral("Offline."), {}, {}, {}}),
         std::nullopt, std::nullopt},
        {"a file address is never opened", ready(QStringLiteral("file:///etc/passwd")), std::nullopt, std::nullopt},
        {"nor a script", std::nullopt, storedPreview(QStringLiteral("javascript:alert(1)")), std::nullopt},
        {"nor an address without a host", ready(QStringLiteral("https://")), storedPreview(stored.toString()), stored},
        {"nor text that is no address", ready(QStringLiteral("not a link")), std::nullopt, std::nullopt},
        {"plain http is an address", ready(QStringLiteral("http://127.0.0.1:8123/p/5")), std::nullopt,
         QUrl(QStringLiteral("http://127.0.0.1:8123/p/5"))},
    };
    for (const Row& row : rows)
        EXPECT_EQ(WorkspacePreviewSheet::addressToOpen(row.phase, row.preview), row.expected) << row.name;
}

} // namespace
} // namespace vosk
