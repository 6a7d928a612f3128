// What the application ships for games: the two templates, their vendored
// engines with their licences, the skills and the prompt blocks.

#include "Core/Application/AppResources.h"
#include "Core/Haptics/HapticsManifestTemplate.h"
#include "Core/Licenses/LicenseText.h"
#include "Core/Licenses/ThirdPartyLicenses.h"
#include "Core/Prompts/PromptBlocks.h"
#include "Core/Skills/Skill.h"
#include "Core/Templates/AppTemplateFiles.h"

#include "ScopedEnvironmentVariable.h"
#include "TestLocations.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace vosk {
namespace {

// The resources in the source tree, found through a path set at build time, so the tests read the
// real files and not fixtures.
const QString shipped = QStringLiteral(TARNWICK_RESOURCES_FOLDER "/tarnwick");

// A file that cannot be opened gives empty bytes, so a missing file shows up as a failed check on
// its contents.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class GameTemplateResourcesTest : public ::testing::Test {
protected:
    // Points the application's resource lookup at the shipped folder for as long as the fixture
    // lives.
    testsupport::ScopedEnvironmentVariable resources{AppResources::overrideVariable, shipped.toUtf8()};
};

TEST_F(GameTemplateResourcesTest, EachTemplateCarriesTheHapticsManifestAndNamesItsEngine)
{
    for (const auto& [folder, engine] : {std::pair{"Game", "phaser"}, std::pair{"Game3D", "three"}}) {
        SCOPED_TRACE(folder);
        QMap<QString, QByteArray> files;
        // The name has characters that are special in HTML and in JSON, so it shows whether each
        // file escapes it in its own way.
        for (const AppTemplateFile& file : appTemplateFiles(folder, QStringLiteral("Tom & \"Jerry\"")))
            files.insert(file.relativePath, file.contents);
        EXPECT_EQ(files.value("src/haptics.js"), GameHapticLibrary::manifestTemplate().toUtf8());
        const QJsonObject manifest = QJsonDocument::fromJson(files.value("game.json")).object();
        EXPECT_EQ(manifest.value("engine").toString(), engine);
        // Read back through the parser, the name must be unchanged. A quote put in unescaped would
        // break the JSON, and the engine check above would then fail too.
        EXPECT_EQ(manifest.value("name").toString(), "Tom & \"Jerry\"");
        // The ampersand is escaped, while the quotes may stay as they are in an element's text.
        EXPECT_TRUE(files.value("index.html").contains("<title>Tom &amp; \"Jerry\"</title>"));
        for (const char* file : {"index.html", "src/main.js", "src/icons.js", "vendor/symbols.js"})
            EXPECT_TRUE(files.contains(file)) << file;
    }
}

TEST_F(GameTemplateResourcesTest, TheVendoredEnginesAreThePinnedFilesWithTheirLicences)
{
    const QJsonObject lock = QJsonDocument::fromJson(bytesOf(TARNWICK_RESOURCES_FOLDER "/game-engines.lock.json")).object();
    QStringList pinned;
    for (const QJsonValue& package : lock.value("packages").toArray()) {
        pinned.append(package["name"].toString() + u'@' + package["version"].toString());
        // The values of this object are paths beneath the resources folder. Each must lead to a
        // file with contents.
        for (const QJsonValue& target : package["files"].toObject())
            EXPECT_FALSE(bytesOf(TARNWICK_RESOURCES_FOLDER "/" + target.toString()).isEmpty()) << target.toString().toStdString();
    }
    // Also catches a lock file that is missing or unreadable, for which the loop above would run
    // zero times and check nothing.
    EXPECT_EQ(pinned, (QStringList{"phaser@4.2.1", "three@0.187.0"}));
    // The version is looked for in the engine's own code as well, so a pin changed without its
    // file, or the reverse, fails. For three.js, 0.187.0 appears there as revision 187.
    EXPECT_TRUE(bytesOf(shipped + "/Templates/Game/vendor/phaser.min.js").contains("VERSION:\"4.2.1\""));
    EXPECT_TRUE(bytesOf(shipped + "/Templates/Game3D/vendor/three/three.core.js").contains("REVISION = '187'"));

    for (const auto& [name, file] : {std::pair{"Phaser", "Templates/Game/vendor/phaser-LICENSE.md"},
                                     std::pair{"three.js", "Templates/Game3D/vendor/three/LICENSE"}}) {
        SCOPED_TRACE(name);
        const auto& licenses = thirdPartyLicenses();
        const auto row = std::find_if(licenses.begin(), licenses.end(),
                                      [&, &name = name](const ThirdPartyLicense& license) { return license.name == name; });
        // Stops the test here when the name is not listed, because the lines below dereference the
        // iterator.
        ASSERT_NE(row, licenses.end());
        EXPECT_EQ(row->license, "MIT");
        EXPECT_EQ(licenseText(*row), QString::fromUtf8(bytesOf(shipped + u'/' + file)));
        // Two empty texts would pass the comparison above, so a known phrase proves that a licence
        // was really read.
        EXPECT_TRUE(licenseText(*row).contains("Permission is hereby granted, free of charge"));
    }
}

TEST_F(GameTemplateResourcesTest, BothSkillGroupsHoldDescribedSkills)
{
    for (const char* group : {"game", "game3d"}) {
        SCOPED_TRACE(group);
        const std::vector<Skill> skills = Skill::load(group);
        EXPECT_GE(skills.size(), 3u);
        for (const Skill& skill : skills) {
            // Each skill needs a name of its own, different from its id.
            EXPECT_NE(skill.name, skill.id) << skill.id.toStdString();
            EXPECT_FALSE(skill.description.isEmpty()) << skill.id.toStdString();
        }
    }
}

TEST_F(GameTemplateResourcesTest, TheGameBlocksSpeakOfThisComputer)
{
    for (const PromptBlock block : {PromptBlock::gameMac, PromptBlock::gameEmpty, PromptBlock::game2D,
                                    PromptBlock::game3D, PromptBlock::gameTemplate, PromptBlock::gameOther,
                                    PromptBlock::gameSkills2D, PromptBlock::gameSkills3D}) {
        // The search is case-sensitive and matches parts of words: "Mac" does not find "macOS", so
        // both are listed, but it would find "Machine" at the start of a sentence.
        const QString text = PromptBlocks::builtInText(block);
        SCOPED_TRACE(text.toStdString());
        // An empty block would pass every word check below, so it is ruled out first.
        EXPECT_FALSE(text.trimmed().isEmpty());
        for (const char* other : {"Mac", "macOS", "Finder", "iPhone", "Safari"})
            EXPECT_FALSE(text.contains(other)) << other;
    }
    // Despite its name, this block too must speak of "this computer".
    EXPECT_TRUE(PromptBlocks::builtInText(PromptBlock::gameMac).contains("this computer"));
}

} // namespace
} // namespace vosk
