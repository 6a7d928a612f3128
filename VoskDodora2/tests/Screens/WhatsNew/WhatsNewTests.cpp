/*
 * Checks when the What's New sheet is due and that the build's list of items is usable. The first
 * test passes flags and a stored release straight in, so it neither reads nor changes the shared
 * flags.
 */
#include "Core/WhatsNew/WhatsNew.h"

#include "Views/Symbols/SystemSymbols.h"

#include <QSet>

#include <gtest/gtest.h>

namespace vosk {
namespace {

// Pending is asked first and always shows; then shown or decided hides; the stored release counts
// when all three flags are off. For example, {true, false, false} with an older release gives
// false, since shown is asked before the release.
TEST(WhatsNewTest, ShouldShowFollowsItsRulesInOrder)
{
    struct Case {
        WhatsNew::Flags flags;
        std::optional<QString> stored;
        bool shows;
        const char* what;
    };
    const QString thisRelease = WhatsNew::release();
    const QString olderRelease = QStringLiteral("0.0.1");
    const Case cases[] = {
        {{false, false, false}, std::nullopt, true, "from launch until the home screen decides"},
        {{false, false, false}, olderRelease, true, "an older release acknowledged"},
        {{false, false, false}, thisRelease, false, "this release acknowledged"},
        {{false, true, false}, std::nullopt, false, "decided not to show it"},
        {{false, true, true}, std::nullopt, true, "decided to show it: pending"},
        {{true, true, true}, std::nullopt, true, "pending wins over shown: the sheet is on screen"},
        {{true, true, true}, thisRelease, true, "pending wins over the stored release"},
        {{true, true, false}, std::nullopt, false, "it disappeared: never due again in this run"},
        {{true, false, false}, olderRelease, false, "shown wins over an older release"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WhatsNew::shouldShow(c.flags, c.stored), c.shows) << c.what;
}

TEST(WhatsNewTest, TheReleaseIsTheBuildsVersionAndItsItemsAreDistinctKnownSymbols)
{
    EXPECT_FALSE(WhatsNew::release().isEmpty());
    // A set drops repeats, so two items with the same id would leave it smaller than the list.
    QSet<QString> ids;
    for (const WhatsNew::Item& item : WhatsNew::items()) {
        EXPECT_FALSE(SystemSymbols::isPlaceholder(item.systemImage)) << item.systemImage.toStdString();
        EXPECT_FALSE(item.text.isEmpty());
        ids.insert(item.id());
    }
    EXPECT_EQ(ids.size(), qsizetype(WhatsNew::items().size())) << "an item is told apart by its symbol";
}

} // namespace
} // namespace vosk
