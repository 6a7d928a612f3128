/*
 * Checks how a file name becomes a symbol and a StandardColor, and how that colour becomes a
 * QColor. The two steps are apart: symbolAndColor knows no palette, and standardColor settles the
 * actual shade from the palette it is given. The middle test joins the file table to SystemSymbols
 * by asking that the symbols it leads to are not placeholders.
 */
#include "Views/Symbols/FileIcons.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QPalette>
#include <gtest/gtest.h>

namespace vosk {
namespace {

using FileIcons::FileIcon;
using FileIcons::symbolAndColor;

struct FileIconCase {
    const char* file;
    const char* symbol;
    StandardColor color;
};

// A whole name wins over its extension: package-lock.json is a lock although config.JSON gets
// curlybraces. It must match to its end, too: Gemfile is a hammer but Gemfile.lock a lock, and
// .env.local is a key while .env.production falls through to doc.
TEST(FileIcons, NamesThenExtensionsDecide)
{
    // The last rows hold the fallback: no extension, an empty one after a final dot, and an empty
    // name all give doc in the secondary colour.
    const FileIconCase cases[] = {
        // whole names, with or without folders, in any case
        {"Dockerfile", "shippingbox", StandardColor::blue},
        {"services/api/Dockerfile", "shippingbox", StandardColor::blue},
        {"docker-compose.YAML", "shippingbox", StandardColor::blue},
        {"Gemfile", "hammer", StandardColor::secondary},
        {"Gemfile.lock", "lock", StandardColor::secondary},
        {"yarn.lock", "lock", StandardColor::secondary},
        {"Cargo.lock", "lock", StandardColor::secondary},
        {"web/package-lock.json", "lock", StandardColor::secondary},
        {"Package.resolved", "lock", StandardColor::secondary},
        {"LICENSE.md", "checkmark.seal", StandardColor::secondary},
        {"README.md", "text.alignleft", StandardColor::secondary},
        {".gitignore", "arrow.triangle.branch", StandardColor::orange},
        {".env.local", "key", StandardColor::yellow},
        {".env.production", "doc", StandardColor::secondary},
        // extensions
        {"config.JSON", "curlybraces", StandardColor::secondary},
        {"App.TSX", "curlybraces.square", StandardColor::blue},
        {"index.js", "curlybraces.square", StandardColor::yellow},
        {"Sources/App/ContentView.swift", "swift", StandardColor::orange},
        {"main.cpp", "c.square", StandardColor::blue},
        {"tool.py", "curlybraces", StandardColor::purple},
        {"page.html", "chevron.left.forwardslash.chevron.right", StandardColor::orange},
        {"theme.scss", "paintbrush", StandardColor::blue},
        {"Info.plist", "list.bullet.indent", StandardColor::secondary},
        {"project.pbxproj", "hammer", StandardColor::secondary},
        {"server.log", "doc.plaintext", StandardColor::secondary},
        {"build.sh", "terminal", StandardColor::green},
        {"data.sqlite", "cylinder", StandardColor::secondary},
        {"icon.PNG", "photo", StandardColor::teal},
        {"clip.mov", "film", StandardColor::pink},
        {"voice.m4a", "waveform", StandardColor::pink},
        {"Inter.woff2", "textformat", StandardColor::secondary},
        {"manual.pdf", "doc.richtext", StandardColor::red},
        {"archive.tar.gz", "doc.zipper", StandardColor::secondary},
        {"notes", "doc", StandardColor::secondary},
        {"file.", "doc", StandardColor::secondary},
        {"", "doc", StandardColor::secondary},
    };
    for (const FileIconCase& expected : cases) {
        const FileIcon icon = symbolAndColor(QString::fromUtf8(expected.file));
        // Symbol and colour are compared together but only the symbol is printed, so when the
        // printed symbol is the expected one, the colour is what differs.
        EXPECT_EQ(icon, (FileIcon{QString::fromLatin1(expected.symbol), expected.color}))
            << expected.file << " gave " << qPrintable(icon.symbol);
    }
}

TEST(FileIcons, EverySymbolOfTheTableIsDrawn)
{
    // Only symbols that these names lead to are checked, so a new symbol in the file table needs a
    // name here. The bare "a" brings in the doc fallback.
    for (const char* file : {"Dockerfile", "Makefile", "LICENSE", ".gitignore", ".env", "a.lock", "a.swift", "a.c", "a.js",
                             "a.py", "a.html", "a.css", "a.yml", "a.md", "a.txt", "a.sh", "a.sql", "a.png", "a.mp4",
                             "a.mp3", "a.ttf", "a.pdf", "a.zip", "a"})
        EXPECT_FALSE(SystemSymbols::isPlaceholder(symbolAndColor(QString::fromLatin1(file)).symbol)) << file;
}

TEST(StandardColor, DarkPalettesTakeTheLighterVariantsAndSecondaryFollowsThePalette)
{
    QPalette light;
    light.setColor(QPalette::Window, Qt::white);
    light.setColor(QPalette::WindowText, Qt::black);
    light.setColor(QPalette::PlaceholderText, QColor(120, 120, 120));
    // The copy keeps every role not replaced below, so the two palettes differ only in the window,
    // its text and the placeholder text.
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));

    // Neither palette holds this blue: it comes from a fixed light and dark pair. Secondary has no
    // such pair and returns PlaceholderText, 120 or 150 here.
    EXPECT_EQ(standardColor(StandardColor::blue, light), QColor(0x00, 0x7A, 0xFF));
    EXPECT_EQ(standardColor(StandardColor::blue, dark), QColor(0x0A, 0x84, 0xFF));
    EXPECT_EQ(standardColor(StandardColor::secondary, light), QColor(120, 120, 120));
    EXPECT_EQ(standardColor(StandardColor::secondary, dark), QColor(150, 150, 150));
}

} // namespace
} // namespace vosk
