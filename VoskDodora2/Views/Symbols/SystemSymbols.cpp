/*
 * Turns a symbol name into an icon by two lookups: a fixed table gives the theme's icon name, and
 * a scan of the theme's resource tree gives that icon's SVG files by design size. The files go to
 * a SymbolIconEngine, which does the drawing. An empty set of files stands for the placeholder, so
 * a name outside the table, an icon without a small drawing and an unreadable theme file all end
 * the same way. The resource has to be registered before the first scan, because each scan's
 * result, even an empty one, is kept until the process ends.
 */
#include "Views/Symbols/SystemSymbols.h"

#include "Views/Symbols/SymbolIconEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QResource>

#include <optional>
#include <utility>

namespace vosk::SystemSymbols {
namespace {

// Read anew at each call of iconThemeFile(), but registration happens once, so a change after the
// first icon has no effect on the icons.
constexpr const char* themeOverrideVariable = "TARNWICK_ICON_THEME";
// Where the theme's files are mounted among Qt's resources. It stands without the leading colon,
// as registerResource() takes it; themeFiles() puts the colon in front to read from it.
// Registering and unregistering must use the same root.
const QString themeRoot = QStringLiteral("/tarnwick-symbols");

// System symbol name to Breeze icon name. A filled variant of a symbol maps
// to the same icon as its outline: the theme's icons are single-coloured.
const std::pair<const char*, const char*> symbolTable[] = {
    // marks and controls
    {"xmark", "window-close"},
    {"xmark.circle", "dialog-cancel"},
    {"xmark.circle.fill", "dialog-cancel"},
    {"checkmark", "checkmark"},
    {"circle.dotted", "draw-circle"},
    {"checkmark.circle.fill", "emblem-ok-symbolic"},
    {"checkmark.seal", "security-high"},
    {"checkmark.seal.fill", "security-high"},
    {"checkmark.shield", "security-high"},
    {"exclamationmark.triangle", "dialog-warning"},
    {"exclamationmark.triangle.fill", "dialog-warning"},
    {"exclamationmark.circle", "emblem-important-symbolic"},
    {"exclamationmark.circle.fill", "emblem-important-symbolic"},
    {"plus", "list-add"},
    {"minus.circle", "list-remove"},
    {"ellipsis", "overflow-menu"},
    {"magnifyingglass", "search"},
    {"circle", "draw-circle"},
    {"largecircle.fill.circle", "radio"},
    {"smallcircle.filled.circle", "radio"},
    {"star.fill", "rating"},
    // An outline star beside filled ones tells a rating apart, so it keeps its own icon.
    {"star", "rating-unrated"},
    {"hand.raised", "hand"},
    {"hourglass", "chronometer"},
    // directions and windows
    {"chevron.right", "go-next"},
    {"chevron.left", "go-previous"},
    {"chevron.backward", "go-previous"},
    {"chevron.compact.left", "go-previous"},
    {"chevron.up", "go-up"},
    {"chevron.down", "go-down"},
    {"arrow.right", "go-next"},
    {"arrow.up", "go-up"},
    {"arrow.up.circle", "go-up"},
    {"arrow.clockwise", "view-refresh"},
    {"rotate.right", "object-rotate-right"},
    {"forward.end", "media-skip-forward"},
    {"arrow.up.left.and.arrow.down.right", "view-fullscreen"},
    {"arrow.down.left.and.arrow.up.right", "view-fullscreen"},
    {"arrow.down.right.and.arrow.up.left", "view-restore"},
    {"arrow.up.right.and.arrow.down.left", "view-restore"},
    {"rectangle.compress.vertical", "zoom-fit-height"},
    {"sidebar.left", "sidebar-expand-left"},
    {"sidebar.right", "sidebar-expand-right"},
    {"macwindow.badge.plus", "window-new"},
    {"macwindow.on.rectangle", "window-duplicate"},
    {"rectangle.portrait.on.rectangle.portrait", "window-duplicate"},
    {"arrow.up.forward.app", "document-open-remote"},
    {"arrow.up.forward.square", "document-open-remote"},
    {"arrow.down.app", "download"},
    {"square.and.arrow.up", "document-share"},
    {"square.and.arrow.down", "document-save"},
    {"link", "link"},
    {"house.fill", "go-home"},
    // actions
    {"play.fill", "media-playback-start"},
    {"pause.fill", "media-playback-pause"},
    {"pause.circle", "media-playback-pause"},
    {"stop.fill", "media-playback-stop"},
    {"pause.circle.fill", "media-playback-pause"},
    {"trash", "edit-delete"},
    {"trash.fill", "edit-delete"},
    {"square.and.pencil", "document-edit"},
    {"pencil", "edit-entry"},
    {"pencil.tip", "draw-freehand"},
    {"pencil.and.outline", "draw-freehand"},
    {"paperclip", "mail-attachment"},
    {"camera", "camera-photo"},
    {"camera.fill", "camera-photo"},
    {"camera.viewfinder", "camera-photo"},
    {"doc.on.doc", "edit-copy"},
    {"doc.badge.plus", "document-new"},
    {"doc.badge.minus", "document-close"},
    {"arrow.down.doc", "document-import"},
    {"folder.badge.plus", "folder-new"},
    {"folder.badge.minus", "edit-delete-remove"},
    // The theme has no folder with a question mark; the plain folder stands in.
    {"folder.badge.questionmark", "folder"},
    {"wrench.and.screwdriver", "tools"},
    // things and places
    {"globe", "globe"},
    {"safari", "compass"},
    {"steeringwheel", "compass"},
    {"network", "network-wired"},
    {"server.rack", "network-server"},
    {"map", "map-flat"},
    {"folder", "folder"},
    {"gamecontroller", "input-gamepad"},
    {"tray", "mail-folder-inbox"},
    {"tray.full", "mail-folder-inbox"},
    {"calendar", "view-calendar"},
    {"checklist", "view-task"},
    {"cart", "amarok_cart_view"},
    {"puzzlepiece.extension", "plugins"},
    {"puzzlepiece.extension.fill", "plugins"},
    {"bubble.left", "dialog-messages"},
    {"bubble.left.and.bubble.right", "dialog-messages"},
    {"bubble.left.and.bubble.right.fill", "dialog-messages"},
    {"text.bubble", "dialog-messages"},
    {"person.crop.circle", "user"},
    {"person.badge.key", "user-identity"},
    {"person.2", "group"},
    {"lock", "object-locked"},
    {"lock.fill", "object-locked"},
    {"lock.open.fill", "object-unlocked"},
    {"key", "dialog-password"},
    {"key.fill", "dialog-password"},
    {"sun.max.fill", "brightness-high"},
    {"moon.fill", "brightness-low"},
    {"iphone", "smartphone"},
    {"iphone.gen3.radiowaves.left.and.right", "smartphone"},
    {"ipad", "tablet"},
    {"desktopcomputer", "computer"},
    {"cursorarrow", "cursor-arrow"},
    {"gauge.with.dots.needle.0percent", "speedometer"},
    {"gauge.with.dots.needle.33percent", "speedometer"},
    {"gauge.with.dots.needle.50percent", "speedometer"},
    {"gauge.with.dots.needle.67percent", "speedometer"},
    {"gauge.with.dots.needle.100percent", "speedometer"},
    {"photo", "photo"},
    {"photo.fill", "photo"},
    {"photo.badge.plus", "insert-image"},
    {"photo.on.rectangle", "insert-image"},
    // file kinds
    {"doc", "text-x-generic"},
    {"doc.fill", "text-x-generic"},
    {"doc.plaintext", "text-plain"},
    {"doc.richtext", "application-pdf"},
    {"doc.zipper", "application-x-archive"},
    {"shippingbox", "package"},
    {"hammer", "run-build"},
    {"arrow.triangle.branch", "vcs-branch"},
    {"swift", "code-class"},
    {"c.square", "code-class"},
    {"curlybraces", "code-context"},
    {"curlybraces.square", "code-context"},
    {"chevron.left.forwardslash.chevron.right", "format-text-code"},
    {"paintbrush", "draw-brush"},
    {"list.bullet.indent", "format-indent-more"},
    {"text.alignleft", "format-justify-left"},
    {"terminal", "dialog-scripts"},
    {"cylinder", "server-database"},
    {"film", "video-x-generic"},
    {"waveform", "audio-x-generic"},
    {"textformat", "font"},
};

// The symbol table as a hash, for lookups by name; symbolTable stays the one place to edit.
const QHash<QString, QString>& table()
{
    // Built at the first call and not at program start, and shared by later callers, who get a
    // reference to it.
    static const QHash<QString, QString> mapped = [] {
        QHash<QString, QString> entries;
        // insert() replaces an entry with the same key, so of two rows for one symbol the later
        // one would count.
        for (const auto& [symbol, iconName] : symbolTable)
            entries.insert(QString::fromLatin1(symbol), QString::fromLatin1(iconName));
        return entries;
    }();
    return mapped;
}

// The theme draws its small sizes and its "symbolic" icons in one colour,
// as symbols are; larger sizes are coloured pictures that a tint would turn
// into blots.
constexpr int largestSingleColouredSize = 22;
// The "symbolic" folder has no number in its name, so its drawings are filed under this size. They
// share that key with the drawings of a folder named "16", and themeFiles() keeps just one of the
// two.
constexpr int symbolicDesignSize = 16;

// The design size of a size folder ("16", "22", "symbolic"); none for the
// coloured sizes and for the doubled and tripled folders, which repeat the
// same drawings.
std::optional<int> singleColouredDesignSize(const QString& sizeFolder)
{
    if (sizeFolder == QLatin1String("symbolic"))
        return symbolicDesignSize;
    // toInt() accepts the name only when the whole of it is a number: "22" gives 22, "32" is a
    // number but over the limit, and "16@2x" is no number at all, so the last two give none.
    bool isSize = false;
    const int side = sizeFolder.toInt(&isSize);
    if (!isSize || side > largestSingleColouredSize)
        return std::nullopt;
    return side;
}

// The theme's single-coloured SVG files of one icon by design size, from
// every context folder ("actions", "places", ...) that holds it.
QMap<int, QString> themeFiles(const QString& iconName)
{
    // Stays empty when the theme is not registered or no folder has a fitting drawing; the caller
    // takes that as the placeholder.
    QMap<int, QString> files;
    const QDir root(QLatin1Char(':') + themeRoot);
    // QDir lists by name unless told otherwise, so the contexts come in a fixed order and
    // "actions" is searched before "places".
    for (const QString& context : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir contextFolder(root.filePath(context));
        // By name "16" comes before "symbolic", so within one context the numbered drawing wins
        // the shared key. Across contexts the earlier context wins, whichever of the two folders
        // it has.
        for (const QString& sizeFolder : contextFolder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const std::optional<int> side = singleColouredDesignSize(sizeFolder);
            const QString file = contextFolder.filePath(sizeFolder + QLatin1Char('/') + iconName + QStringLiteral(".svg"));
            // The first file found for a size stays. Without the contains() test a later context
            // would replace it, since insert() overwrites, and an icon name found in two contexts
            // would take its drawing from the last one.
            if (side && !files.contains(*side) && QFileInfo::exists(file))
                files.insert(*side, file);
        }
    }
    return files;
}

// The looked-up files of a symbol, once per symbol (the GUI thread only).
QMap<int, QString> filesOfSymbol(const QString& symbolName)
{
    // Grows by one entry for each different name asked for and is not guarded by a lock. Names
    // without an icon are kept too, with an empty map, so they are not scanned for again.
    static QHash<QString, QMap<int, QString>> found;
    // Looks for the entry itself and not for its files, because an empty map is a valid answer
    // that is already known.
    const auto known = found.constFind(symbolName);
    if (known != found.cend())
        return known.value();
    // Must come before the scan: with no theme mounted the scan would find nothing, and that empty
    // result would be kept for this symbol.
    registerIconTheme();
    const QString iconName = themeIconName(symbolName);
    // insert() returns an iterator to the stored entry, hence the dereference. A symbol without an
    // icon name skips the scan, which would otherwise look for a file called just ".svg".
    return *found.insert(symbolName, iconName.isEmpty() ? QMap<int, QString>() : themeFiles(iconName));
}

} // namespace

// The path built into the program unless the variable names another; a variable that is set but
// empty counts as not set. The exit routine in registerIconTheme() asks for the path again, so the
// variable must keep its value while the program runs for the theme to be unregistered.
QString iconThemeFile()
{
    const QString overridden = qEnvironmentVariable(themeOverrideVariable);
    return overridden.isEmpty() ? QStringLiteral(TARNWICK_ICON_THEME_RCC) : overridden;
}

bool registerIconTheme()
{
    // The lambda runs once and its result is kept, a failure as well: a theme file that could not
    // be read at the first attempt is not tried again in this process, and the warning is printed
    // once. The exit routine is added only after a successful load and only while an application
    // object exists.
    static const bool registered = [] {
        const QString file = iconThemeFile();
        const bool loaded = QResource::registerResource(file, themeRoot);
        if (!loaded)
            qWarning("The icon theme %s could not be read; symbols show placeholders", qPrintable(file));
        // Qt's list of resources goes at exit without the roots in it: the
        // theme is let go with the application, so nothing is left behind.
        else if (QCoreApplication::instance())
            qAddPostRoutine([] { QResource::unregisterResource(iconThemeFile(), themeRoot); });
        return loaded;
    }();
    return registered;
}

// Gives an icon for whatever name is passed. The first call for a name may register the theme and
// scan its folders; later calls take the kept files and just build a new engine.
QIcon icon(const QString& symbolName, std::optional<QColor> tint)
{
    // The QIcon takes ownership of the engine, so nothing here deletes it.
    return QIcon(new SymbolIconEngine(filesOfSymbol(symbolName), std::move(tint)));
}

// Answers from the same kept files that icon() uses, so the two agree. It is therefore also true
// for a name the table does map when the theme could not be read or has no small drawing of that
// icon.
bool isPlaceholder(const QString& symbolName)
{
    return filesOfSymbol(symbolName).isEmpty();
}

// A hash gives its keys in no fixed order, so they are sorted to make the list the same at every
// call and in every run.
QStringList symbolNames()
{
    QStringList names = table().keys();
    names.sort();
    return names;
}

// Reads the table alone and neither registers nor scans the theme, so a name returned here does
// not prove that a drawing exists. For example "checkmark.seal.fill" gives "security-high".
QString themeIconName(const QString& symbolName)
{
    return table().value(symbolName);
}

} // namespace vosk::SystemSymbols
