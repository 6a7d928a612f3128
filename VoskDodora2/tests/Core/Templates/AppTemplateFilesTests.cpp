/*
 * Checks how a bundled template folder becomes a list of files with the project's name filled in.
 * Both tests build a temporary resources folder and point AppResources at it through an
 * environment variable, which has to be set before the template functions run. One writes a full
 * template and compares paths and bytes; the other puts a plain file where the folder should be
 * and reads the captured log.
 */
#include "Core/Application/AppResources.h"
#include "Core/Templates/AppTemplateFiles.h"
#include "CapturingLogger.h"
#include "ScopedEnvironmentVariable.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

// Keeps the order, so comparing the result also checks the sorting.
QStringList paths(const QList<AppTemplateFile>& files)
{
    QStringList list;
    for (const AppTemplateFile& file : files)
        list.append(file.relativePath);
    return list;
}

TEST(AppTemplateFilesTests, ReadsEveryFileWithTheNameFilledInForItsKind)
{
    testsupport::TemporaryFolder resources;
    // Declared after the folder, so the variable is restored before the folder goes away.
    testsupport::ScopedEnvironmentVariable override(AppResources::overrideVariable, resources.path().toUtf8());
    resources.writeFile(QStringLiteral("Templates/Game/index.html"), "<title>ProjectName</title>");
    resources.writeFile(QStringLiteral("Templates/Game/game.json"), "{\"name\": \"ProjectName\"}");
    resources.writeFile(QStringLiteral("Templates/Game/src/main.js"), "const title = 'ProjectName';");
    resources.writeFile(QStringLiteral("Templates/Game/vendor/x.json"), "{\"ProjectName\": 1}");
    resources.writeFile(QStringLiteral("Templates/Game/.gitignore"), "node_modules\n");
    resources.writeFile(QStringLiteral("Templates/Game/.DS_Store"), "junk");
    // Holds the placeholder between bytes that are not valid UTF-8, so decoding or filling in this
    // file would show.
    resources.writeFile(QStringLiteral("Templates/Game/Art.png"), "\x89PNG ProjectName \xff");

    // Has characters that HTML and JSON escape differently: HTML text changes & < and >, JSON only
    // the quotes, and JavaScript takes the name as it is.
    const QString name = QStringLiteral("Tom & \"Jerry\" <2>");
    const QList<AppTemplateFile> files = appTemplateFiles(QStringLiteral("Game"), name);
    // The indexes below depend on this order. .DS_Store is left out while .gitignore stays, and
    // the JSON under vendor keeps its placeholder.
    EXPECT_EQ(paths(files), (QStringList{QStringLiteral(".gitignore"), QStringLiteral("Art.png"),
                                         QStringLiteral("game.json"), QStringLiteral("index.html"),
                                         QStringLiteral("src/main.js"), QStringLiteral("vendor/x.json")}));
    EXPECT_EQ(files[1].contents, QByteArray("\x89PNG ProjectName \xff"));
    EXPECT_EQ(files[2].contents, QByteArray("{\"name\": \"Tom & \\\"Jerry\\\" <2>\"}"));
    EXPECT_EQ(files[3].contents, QByteArray("<title>Tom &amp; \"Jerry\" &lt;2&gt;</title>"));
    EXPECT_EQ(files[4].contents, QByteArray("const title = 'Tom & \"Jerry\" <2>';"));
    EXPECT_EQ(files[5].contents, QByteArray("{\"ProjectName\": 1}"));
}

TEST(AppTemplateFilesTests, MissingTemplateIsLoggedAndGivesNoFiles)
{
    testsupport::ScopedCapturingLogger logger;
    testsupport::TemporaryFolder resources;
    testsupport::ScopedEnvironmentVariable override(AppResources::overrideVariable, resources.path().toUtf8());
    // The path exists but is no folder, which counts as missing.
    resources.writeFile(QStringLiteral("Templates/Game3D"), "not a folder");
    EXPECT_FALSE(appTemplateFolder(QStringLiteral("Game3D")));
    EXPECT_TRUE(appTemplateFiles(QStringLiteral("Game3D"), QStringLiteral("X")).isEmpty());
    const QList<testsupport::CapturedEvent> events = logger->eventsWithAction(QStringLiteral("bundled_template"));
    // Both calls above together leave just one event.
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].level, duzudevi::VidivLogLevel::error);
    EXPECT_EQ(events[0].message, QStringLiteral("A bundled template is missing from the app bundle"));
    EXPECT_EQ(events[0].field(QStringLiteral("folder")), QStringLiteral("Game3D"));
}

} // namespace
} // namespace vosk
