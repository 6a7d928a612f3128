/*
 * These tests check that Xcode project files survive being parsed and written back, and that
 * damaged ones fail with a precise message. Most go through one helper that parses text and writes
 * it again, then compare the bytes with the input or with a second pass. Template projects under
 * awkward names are also compared with what an independent reader makes of them, since a round
 * trip alone cannot show that the values were understood. The rest look at the parsed model
 * itself: identifiers handed out for new objects, and lookup and order in dictionaries of several
 * sizes.
 */
#include "Core/Templates/ProjectTemplateFiles.h"
#include "Core/XcodeProjects/ProjectFile/PbxParser.h"
#include "Core/XcodeProjects/ProjectFile/PbxProject.h"
#include "Core/XcodeProjects/PbxReadings.h"

#include "Json/Json.h"
#include "TemporaryFolder.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include <gtest/gtest.h>

namespace vosk {
namespace {

// Gives the bytes as they would lie on disk; the encoding matters for names beyond ASCII such as
// "Café".
QByteArray templateProjectFile(const QString& name)
{
    return ProjectTemplateFiles::projectFile(name).toUtf8();
}

// One full pass through parser and writer. The writer is handed the project's name separately, so
// a caller expecting identical bytes passes the name the file was made with.
QByteArray rewritten(const QByteArray& text, const QString& name)
{
    return PbxProject::parse(text).write(name);
}

// Carries only the project name as its parameter; each name in the list below runs as a test of
// its own.
class PbxProjectTest : public ::testing::TestWithParam<const char*> {
};

// The two checks cover different mistakes. The byte comparison finds anything lost or laid out
// differently, but a reader and writer that mishandle an escape in matching ways would still pass
// it; the comparison with the independent reader catches that.
TEST_P(PbxProjectTest, TemplateProjectsReadAndWriteBackByteForByteAndAgreeWithAnIndependentReader)
{
    const QString name = QString::fromUtf8(GetParam());
    const QByteArray original = templateProjectFile(name);
    // Compared as std::string so that a failure prints readable text.
    EXPECT_EQ(rewritten(original, name).toStdString(), original.toStdString());
    testsupport::TemporaryFolder folder;
    // Both readings are parsed as JSON before comparing, so differences in spacing between the two
    // texts do not count.
    EXPECT_EQ(duzudevi::Json::parse(PbxReadings::independent(folder, original).toStdString()),
              duzudevi::Json::parse(PbxReadings::ours(original).toStdString()));
}

INSTANTIATE_TEST_SUITE_P(Names, PbxProjectTest,
                         ::testing::Values("Shop", "My App", "2Go", "Say \"Hi\" \\ now */ ok", "Café"));

// A project of the kinds the template lacks: classic groups, a variant group,
// a package product, a copy phase, binary data and a kind nobody knows.
const char* const fixture = R"(// !$*UTF8*$!
{
	archiveVersion = 1;
	classes = {
	};
	objectVersion = 56;
	objects = {

/* Begin PBXBuildFile section */
		B1000000000000000000000A /* Alamofire in Frameworks */ = {isa = PBXBuildFile; productRef = B1000000000000000000000B /* Alamofire */; };
		B1000000000000000000000C /* Widget.appex in Embed App Extensions */ = {isa = PBXBuildFile; fileRef = B1000000000000000000000D /* Widget.appex */; settings = {ATTRIBUTES = (RemoveHeadersOnCopy, ); }; };
/* End PBXBuildFile section */

/* Begin PBXCopyFilesBuildPhase section */
		B1000000000000000000000E /* Embed App Extensions */ = {
			isa = PBXCopyFilesBuildPhase;
			buildActionMask = 2147483647;
			dstPath = "";
			dstSubfolderSpec = 13;
			files = (
				B1000000000000000000000C /* Widget.appex in Embed App Extensions */,
			);
			name = "Embed App Extensions";
			runOnlyForDeploymentPostprocessing = 0;
		};
/* End PBXCopyFilesBuildPhase section */

/* Begin PBXFileReference section */
		B1000000000000000000000D /* Widget.appex */ = {isa = PBXFileReference; explicitFileType = "wrapper.app-extension"; includeInIndex = 0; path = Widget.appex; sourceTree = BUILT_PRODUCTS_DIR; };
		B1000000000000000000000F /* en */ = {isa = PBXFileReference; lastKnownFileType = text.plist.strings; name = en; path = en.lproj/Main.strings; sourceTree = "<group>"; };
/* End PBXFileReference section */

/* Begin PBXFrameworksBuildPhase section */
		B10000000000000000000010 /* Frameworks */ = {
			isa = PBXFrameworksBuildPhase;
			buildActionMask = 2147483647;
			files = (
				B1000000000000000000000A /* Alamofire in Frameworks */,
			);
			runOnlyForDeploymentPostprocessing = 0;
		};
/* End PBXFrameworksBuildPhase section */

/* Begin PBXGroup section */
		B10000000000000000000011 = {
			isa = PBXGroup;
			children = (
				B10000000000000000000012 /* Sources */,
			);
			sourceTree = "<group>";
		};
		B10000000000000000000012 /* Sources */ = {
			isa = PBXGroup;
			children = (
				B10000000000000000000013 /* Main.strings */,
			);
			name = Sources;
			path = App/Sources;
			sourceTree = "<group>";
		};
/* End PBXGroup section */

/* Begin PBXProject section */
		B10000000000000000000014 /* Project object */ = {
			isa = PBXProject;
			mainGroup = B10000000000000000000011;
			packageReferences = (
				B10000000000000000000015 /* XCRemoteSwiftPackageReference "Alamofire" */,
			);
			targets = (
			);
		};
/* End PBXProject section */

/* Begin PBXVariantGroup section */
		B10000000000000000000013 /* Main.strings */ = {
			isa = PBXVariantGroup;
			children = (
				B1000000000000000000000F /* en */,
			);
			name = Main.strings;
			sourceTree = "<group>";
		};
/* End PBXVariantGroup section */

/* Begin XCFutureThing section */
		B10000000000000000000016 /* Something new */ = {
			isa = XCFutureThing;
			blob = <0fa1ff>;
			owner = B10000000000000000000012 /* Sources */;
		};
/* End XCFutureThing section */

/* Begin XCRemoteSwiftPackageReference section */
		B10000000000000000000015 /* XCRemoteSwiftPackageReference "Alamofire" */ = {
			isa = XCRemoteSwiftPackageReference;
			repositoryURL = "https://github.com/Alamofire/Alamofire.git";
			requirement = {
				kind = upToNextMajorVersion;
				minimumVersion = 5.0.0;
			};
		};
/* End XCRemoteSwiftPackageReference section */

/* Begin XCSwiftPackageProductDependency section */
		B1000000000000000000000B /* Alamofire */ = {
			isa = XCSwiftPackageProductDependency;
			package = B10000000000000000000015 /* XCRemoteSwiftPackageReference "Alamofire" */;
			productName = Alamofire;
		};
/* End XCSwiftPackageProductDependency section */
	};
	rootObject = B10000000000000000000014 /* Project object */;
}
)";

TEST(PbxProjectFixtureTest, KindsTheTemplateLacksAndUnknownOnesComeBackUnchanged)
{
    // Byte equality here covers the section markers, the one-line layout of build files and file
    // references, and the comments beside identifiers. XCFutureThing must keep its own comment,
    // its binary value and the comment on its reference although its kind is unknown.
    EXPECT_EQ(rewritten(fixture, "App").toStdString(), std::string(fixture));
}

// A file laid out differently need not come back as it was, but the writer's own output must be
// stable: a second pass over it changes nothing.
TEST(PbxProjectFixtureTest, AForeignLayoutSettlesAfterOneWrite)
{
    // Everything on one line, without section markers, with archiveVersion last and one value in
    // single quotes. The doubled backslash puts the two characters \n into the file, an escape and
    // not a real line break.
    const QByteArray foreign = "// !$*UTF8*$!\n{ objects = { A1 = { isa = PBXGroup; children = ( ); name = \"a\\nb\"; "
                               "path = 'x y'; }; }; rootObject = A1; archiveVersion = 1; }";
    const QByteArray once = rewritten(foreign, "App");
    EXPECT_EQ(rewritten(once, "App").toStdString(), once.toStdString());
    // Read from the rewritten text, so the values have passed through reader and writer both: the
    // escape has become a real line break and the single quotes are gone.
    const PbxProject project = PbxProject::parse(once);
    EXPECT_EQ(PbxFields::text(*project.object("A1"), "name"), "a\nb");
    EXPECT_EQ(PbxFields::text(*project.object("A1"), "path"), "x y");
}

// Errors of syntax name a line, while errors of content, such as an object without isa or a file
// without objects, name the problem alone.
TEST(PbxProjectFixtureTest, GarbledFilesFailWithTheLineThatBroke)
{
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"{ objects = { A = { isa = X; }; }", "The project file could not be parsed: \";\" is missing at line 1."},
        {"{\n objects = {\n A = { isa = \"X; };\n };\n}", "The project file could not be parsed: a quoted text is not closed at line 5."},
        {"{ objects = { A = { name = x; }; }; }", "The project file could not be parsed: object A has no kind."},
        {"( a, b )", "The project file could not be parsed: it is not a dictionary."},
        {"{ archiveVersion = 1; }", "The project file could not be parsed: it has no objects."},
        {"{ objects = { A = { isa = X; /* open }; }; }", "The project file could not be parsed: a comment is not closed at line 1."},
    };
    for (const Case& garbled : cases) {
        try {
            PbxProject::parse(garbled.text);
            // Reached only when parsing succeeded. An exception of another type is not caught
            // below and fails the test as well.
            ADD_FAILURE() << garbled.text;
        } catch (const PbxSyntaxError& error) {
            EXPECT_EQ(error.message().toStdString(), garbled.message) << garbled.text;
        }
    }
}

TEST(PbxProjectFixtureTest, NewObjectsGetUniqueIdentifiersOfTwentyFourHexDigits)
{
    // All 200 objects go into the same project, so each new identifier has to avoid those handed
    // out before it.
    PbxProject project = PbxProject::parse(fixture);
    QSet<QString> ids;
    for (int count = 0; count < 200; ++count) {
        const QString id = project.add({{"isa", "PBXGroup"}});
        // Only capital hex digits are accepted, the form the fixture's identifiers have.
        EXPECT_TRUE(QRegularExpression("^[0-9A-F]{24}$").match(id).hasMatch()) << id.toStdString();
        ids.insert(id);
    }
    // A set drops repeats, so a single duplicate would leave fewer than 200.
    EXPECT_EQ(ids.size(), 200);
}

// Small and large dictionaries are sorted and searched in different ways.
TEST(PbxProjectFixtureTest, ADictionaryOfAnySizeFindsEveryKeyAndKeepsTheLastOfARepeatedOne)
{
    for (const int size : {3, 9, 17, 40}) {
        // The objects entry is there only because a file without one is refused.
        QByteArray text = "{ objects = { A = { isa = PBXGroup; }; }; settings = { ";
        // Keys are written from the highest down to k0, so the reader cannot get a sorted
        // dictionary by keeping the file's order.
        for (int key = size - 1; key >= 0; --key)
            text += "k" + QByteArray::number(key) + " = v" + QByteArray::number(key) + "; ";
        // Repeats k0 with another value. For size 3 the file holds k2, k1, k0 = v0 and k0 = last,
        // which must give three entries with k0 reading "last".
        text += "k0 = last; }; }";
        const PbxProject project = PbxProject::parse(text);
        const PbxValue::Dictionary& settings = *project.topLevel().at("settings").dictionary();
        // ASSERT leaves the whole test, so a wrong count at one size also ends the run for the
        // sizes after it.
        ASSERT_EQ(settings.size(), size_t(size)) << size;
        EXPECT_EQ(PbxFields::text(settings, "k0"), "last") << size;
        for (int key = 1; key < size; ++key)
            EXPECT_EQ(PbxFields::text(settings, "k" + QString::number(key)), "v" + QString::number(key)) << size;
        // The first number not used, for example k3 at size 3, shows that a search for an absent
        // key does not settle on a neighbour.
        EXPECT_FALSE(settings.contains("k" + QString::number(size))) << size;
        // Checks the order with the project's own comparison, PbxTextOrder, and not with the
        // default one for strings.
        EXPECT_TRUE(std::is_sorted(settings.begin(), settings.end(), [](const auto& left, const auto& right) {
            return PbxTextOrder()(left.first, right.first);
        })) << size;
    }
}

} // namespace
} // namespace vosk
