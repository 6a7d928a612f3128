/*
 * Maps a file's name to a symbol and a colour through rules tried in a fixed order: whole names,
 * the .lock ending, then the extension, with a plain document as the fallback. Names are
 * lower-cased once before the lookup, so entries in the tables must be lower case or they never
 * match. The extension table also feeds the set behind knowsExtension, so a new extension rule is
 * known in both places.
 */
#include "Views/Symbols/FileIcons.h"

#include <QFileInfo>
#include <QSet>

#include <initializer_list>

namespace vosk::FileIcons {
namespace {

struct Rule {
    // The list does not own its elements. The tables are constants of the namespace, so their
    // lists last as long as the program; a copy of a rule would still point at the same elements.
    std::initializer_list<const char*> names;
    const char* symbol;
    StandardColor color;
};

// Whole names come before extensions: Gemfile is a build file, but
// Gemfile.lock is a lock file.
const Rule wholeNameRules[] = {
    {{"dockerfile", "docker-compose.yml", "docker-compose.yaml"}, "shippingbox", StandardColor::blue},
    {{"makefile", "podfile", "gemfile", "brewfile", "fastfile", "appfile"}, "hammer", StandardColor::secondary},
    {{"license", "licence", "license.md", "license.txt"}, "checkmark.seal", StandardColor::secondary},
    {{".gitignore", ".gitattributes", ".gitmodules", ".gitkeep"}, "arrow.triangle.branch", StandardColor::orange},
    {{".env", ".env.example", ".env.local", ".env.sample"}, "key", StandardColor::yellow},
    {{"package-lock.json", "package.resolved"}, "lock", StandardColor::secondary},
};

// Entries are written without their dot and hold the last part only: "archive.tar.gz" is looked up
// as "gz". If an extension stood in two rows, the upper one would win.
const Rule extensionRules[] = {
    {{"swift"}, "swift", StandardColor::orange},
    {{"m", "mm", "h", "hpp", "c", "cc", "cpp", "cxx"}, "c.square", StandardColor::blue},
    {{"js", "jsx", "mjs", "cjs"}, "curlybraces.square", StandardColor::yellow},
    {{"ts", "tsx", "mts", "cts"}, "curlybraces.square", StandardColor::blue},
    {{"py", "rb", "go", "rs", "java", "kt", "kts", "scala", "cs", "php", "dart", "lua", "ex", "exs", "zig"}, "curlybraces",
     StandardColor::purple},
    {{"html", "htm", "vue", "svelte"}, "chevron.left.forwardslash.chevron.right", StandardColor::orange},
    {{"css", "scss", "sass", "less"}, "paintbrush", StandardColor::blue},
    {{"json", "jsonc"}, "curlybraces", StandardColor::secondary},
    {{"yml", "yaml", "toml", "ini", "cfg", "conf", "xcconfig", "plist", "xml", "entitlements", "strings", "xcstrings"},
     "list.bullet.indent", StandardColor::secondary},
    {{"pbxproj", "xcscheme", "xcworkspacedata", "gradle"}, "hammer", StandardColor::secondary},
    {{"md", "markdown", "mdx", "rst"}, "text.alignleft", StandardColor::secondary},
    {{"txt", "log", "csv", "tsv"}, "doc.plaintext", StandardColor::secondary},
    {{"sh", "bash", "zsh", "fish", "ps1", "bat"}, "terminal", StandardColor::green},
    {{"sql", "sqlite", "db"}, "cylinder", StandardColor::secondary},
    {{"png", "jpg", "jpeg", "gif", "webp", "heic", "heif", "svg", "ico", "icns", "bmp", "tif", "tiff"}, "photo",
     StandardColor::teal},
    {{"mp4", "mov", "m4v", "webm", "avi", "mkv"}, "film", StandardColor::pink},
    {{"mp3", "wav", "m4a", "aac", "flac", "ogg", "caf"}, "waveform", StandardColor::pink},
    {{"ttf", "otf", "woff", "woff2"}, "textformat", StandardColor::secondary},
    {{"pdf"}, "doc.richtext", StandardColor::red},
    {{"zip", "gz", "tgz", "tar", "rar", "7z"}, "doc.zipper", StandardColor::secondary},
};

const FileIcon plainDocument{QStringLiteral("doc"), StandardColor::secondary};
const FileIcon lockFile{QStringLiteral("lock"), StandardColor::secondary};

// Returns a pointer into the table, valid for the life of the program, or null when no row
// matches. An empty key matches nothing, as no row lists an empty name; that is how files without
// an extension reach the fallback.
template <std::size_t count>
const Rule* firstMatch(const Rule (&rules)[count], const QString& key)
{
    for (const Rule& rule : rules) {
        for (const char* name : rule.names) {
            if (key == QLatin1String(name))
                return &rule;
        }
    }
    return nullptr;
}

FileIcon iconOf(const Rule& rule)
{
    return {QString::fromLatin1(rule.symbol), rule.color};
}

// The text after the last dot of the name; a name that starts with its only
// dot (".env") has none, as a path extension has none.
QString extensionOf(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The test also covers -1, the result when there is no dot at all. "main.test.cpp" gives
    // "cpp", and "notes." gives an empty text.
    return dot > 0 ? name.mid(dot + 1) : QString();
}

} // namespace

bool knowsExtension(QStringView extension)
{
    // Asked for every dotted word of a text, so looked up, not searched.
    static const QSet<QString> extensions = [] {
        // Added by hand because symbolAndColor treats lock files apart from the extension table.
        // The set is built once, on the first call, and C++ makes that initialisation safe between
        // threads.
        QSet<QString> all{QStringLiteral("lock")};
        for (const Rule& rule : extensionRules) {
            for (const char* name : rule.names)
                all.insert(QString::fromLatin1(name));
        }
        return all;
    }();
    // The set holds lower-case text without dots, so "CPP" is found and ".cpp" is not.
    return extensions.contains(extension.toString().toLower());
}

FileIcon symbolAndColor(const QString& fileNameOrPath)
{
    // A path that ends in a slash has an empty file name and so gets the plain document.
    const QString name = QFileInfo(fileNameOrPath).fileName().toLower();
    // Must run before the extension rules: "package-lock.json" is a lock file here, but its
    // extension alone would make it a JSON file.
    if (const Rule* rule = firstMatch(wholeNameRules, name))
        return iconOf(*rule);
    if (name.endsWith(QLatin1String(".lock")))
        return lockFile;
    if (const Rule* rule = firstMatch(extensionRules, extensionOf(name)))
        return iconOf(*rule);
    return plainDocument;
}

} // namespace vosk::FileIcons
