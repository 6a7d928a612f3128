/*
 * Checks which picture an integration gets: a device symbol, its stored image or a fallback tile.
 * The fixture fills a store with four integrations, writes PNG files into the folders of two of
 * them and then makes the model, so the tests read real files. One table covers the choice and the
 * symbol sizes, and the later tests cover the image cache, unusable files and the painted widget.
 * Tests that rewrite or delete an icon go through the same path helper the fixture used.
 */
#include "Screens/Integrations/IntegrationIcon.h"

#include "Core/Integrations/Model/IntegrationsModelFixture.h"
#include "Core/Integrations/Offers/StoredIntegrations.h"
#include "Views/Controls/AccessibilityHidden.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

using duzudevi::DeviceIntegrationKind;
using vosk::IntegrationIcon;
using IconDrawingKind = IntegrationIcon::Drawing::Kind;

namespace {

// Encodes a plain square of one colour in memory, so that a single pixel is enough to tell which
// file was read.
QByteArray png(QColor colour, QSize size = {8, 8})
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class IntegrationIconTests : public vosk::testing::IntegrationsModelFixture {
protected:
    IntegrationIconTests()
    {
        // The fixed id lets the drawing table name this integration by a literal. It must be set
        // before the store takes the integration and before the icon path is built from it.
        notes.id = QStringLiteral("notes-id");
        for (const duzudevi::Integration& each : {notes, shop, bare, photos})
            store.add(each, std::nullopt, std::nullopt);
        writeIcon(notes.id, png(Qt::red));
        writeIcon(photos.id, png(Qt::blue));
        // The model comes last, when the store already holds the four integrations and both icon
        // files exist.
        makeModel();
    }

    // As the model keeps an uploaded icon beside the catalog.
    void writeIcon(const QString& id, const QByteArray& bytes) const
    {
        // The folder may not exist yet. The dereference needs a store that has a folder, which the
        // fixture's store does; a store without one is tried separately below.
        ASSERT_TRUE(QDir().mkpath(*store.integrationFolder(id)));
        QFile file(iconPath(id));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QString iconPath(const QString& id) const
    {
        return QDir(*store.integrationFolder(id)).filePath(QStringLiteral("icon.png"));
    }

    duzudevi::Integration notes = vosk::testing::mcpIntegration(QStringLiteral("notes"), QStringLiteral("https://notes.example/mcp"));
    duzudevi::Integration shop = vosk::testing::webAPIIntegration(QStringLiteral("shop"), QStringLiteral("https://api.shop.example"));
    duzudevi::Integration bare = vosk::testing::mcpIntegration(QStringLiteral("bare"), QStringLiteral("https://bare.example/mcp"));
    // A server whose id happens to be a device kind's raw value.
    duzudevi::Integration photos = [] {
        auto made = vosk::testing::mcpIntegration(QStringLiteral("photos"), QStringLiteral("https://photos.example/mcp"));
        made.id = QStringLiteral("photos");
        return made;
    }();
};

TEST_F(IntegrationIconTests, DrawsBySourceInTheOrderOfItsChecks)
{
    struct Case {
        IntegrationIcon::Source source;
        int size;
        IconDrawingKind kind;
        QString symbol;
        int symbolSide;
    };
    // The sizes fit 0.55 of the icon side for device symbols and 0.45 for tiles, rounded: at 36 a
    // symbol gets 19.8, so 20, and a tile gets 16.2, so 16. An image has no symbol, hence the
    // empty name and 0. An unknown id falls back to the same server tile as a server without an
    // icon.
    const std::vector<Case> cases = {
        {DeviceIntegrationKind::calendar, 40, IconDrawingKind::symbol, "calendar", 22},
        {DeviceIntegrationKind::reminders, 40, IconDrawingKind::symbol, "checklist", 22},
        {DeviceIntegrationKind::contacts, 20, IconDrawingKind::symbol, "person.crop.circle", 11},
        {DeviceIntegrationKind::photos, 40, IconDrawingKind::symbol, "photo.on.rectangle", 22},
        {DeviceIntegrationKind::maps, 36, IconDrawingKind::symbol, "map", 20},
        // An id equal to a kind's raw value is drawn as that kind, even with an icon file.
        {QStringLiteral("photos"), 40, IconDrawingKind::symbol, "photo.on.rectangle", 22},
        {QStringLiteral("notes-id"), 40, IconDrawingKind::image, "", 0},
        {shop.id, 40, IconDrawingKind::tile, "network", 18},
        {bare.id, 20, IconDrawingKind::tile, "server.rack", 9},
        {QStringLiteral("nobody"), 36, IconDrawingKind::tile, "server.rack", 16},
    };
    for (const Case& each : cases) {
        const IntegrationIcon::Drawing drawing = IntegrationIcon::drawing(each.source, each.size, model.get());
        EXPECT_EQ(drawing.kind, each.kind) << each.symbol.toStdString();
        EXPECT_EQ(drawing.symbolName, each.symbol);
        EXPECT_EQ(drawing.symbolSide, each.symbolSide) << each.symbol.toStdString();
    }
    // Shows that the symbol won over an icon file that was really there, and not because the file
    // was missing.
    EXPECT_TRUE(QFile::exists(iconPath(QStringLiteral("photos"))));
}

TEST_F(IntegrationIconTests, StoredImageIsReadOnceAndKeptThoughTheFileChanges)
{
    const auto first = IntegrationIcon::storedImage(notes.id, &store);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->pixelColor(0, 0), QColor(Qt::red));

    // The file is now green, yet the next read must still give red: the decoded image is kept for
    // this id and not refreshed from disk.
    writeIcon(notes.id, png(Qt::green));
    const auto again = IntegrationIcon::storedImage(notes.id, &store);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->pixelColor(0, 0), QColor(Qt::red));

    // The existence check still runs on every draw.
    ASSERT_TRUE(QFile::remove(iconPath(notes.id)));
    EXPECT_FALSE(IntegrationIcon::storedImage(notes.id, &store).has_value());
}

TEST_F(IntegrationIconTests, MissingUndecodableOrFolderlessIconsGiveNone)
{
    // The file exists, so this passes the existence check and fails at decoding. The shop
    // integration, in contrast, has no file at all.
    writeIcon(bare.id, "not a picture");
    duzudevi::IntegrationStore folderless{duzudevi::IntegrationStoreSetup{}};

    EXPECT_FALSE(IntegrationIcon::storedImage(shop.id, &store).has_value());
    EXPECT_FALSE(IntegrationIcon::storedImage(bare.id, &store).has_value());
    EXPECT_FALSE(IntegrationIcon::storedImage(notes.id, &folderless).has_value());
    EXPECT_FALSE(IntegrationIcon::storedImage(notes.id, nullptr).has_value());
    // An undecodable file must lead to the tile, not to an empty image.
    EXPECT_EQ(IntegrationIcon::drawing(bare.id, 40, model.get()).kind, IconDrawingKind::tile);
}

TEST_F(IntegrationIconTests, WidgetShowsTheStoredImageClippedAndIsHiddenFromAccessibility)
{
    IntegrationIcon icon(notes.id, 40, model.get());
    EXPECT_EQ(icon.size(), QSize(40, 40));
    EXPECT_TRUE(vosk::isHiddenFromAccessibility(&icon));
    // Painting is checked on a grabbed picture: the centre at (20, 20) lies well inside the clip,
    // the corner at (0, 0) outside it.
    const QImage shown = icon.grab().toImage();
    EXPECT_EQ(shown.pixelColor(20, 20), QColor(Qt::red));
    // The rounded clip leaves the corner unpainted.
    EXPECT_NE(shown.pixelColor(0, 0), QColor(Qt::red));
    // The radius is a quarter of the side here: 40 gives 10.
    EXPECT_EQ(IntegrationIcon::cornerRadius(40), 10.0);
}

} // namespace
