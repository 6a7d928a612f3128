// Project files a repository may carry to break the reader or the writer:
// nesting that would use up the stack, objects that name themselves, and
// objects nothing names. Each reads as an error or writes without a crash.
#include "Core/XcodeProjects/ProjectFile/PbxParser.h"
#include "Core/XcodeProjects/ProjectFile/PbxProject.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

QByteArray repeated(const QByteArray& piece, int count)
{
    QByteArray text;
    text.reserve(piece.size() * count);
    for (int index = 0; index < count; ++index)
        text += piece;
    return text;
}

// A top-level dictionary holding lists nested to the depth, whose innermost holds one text.
QByteArray nestedLists(int depth)
{
    return "{ objects = { }; k = " + repeated("( ", depth - 1) + "x" + repeated(" )", depth - 1) + "; }";
}

std::string parseFailure(const QByteArray& text)
{
    try {
        PbxProject::parse(text);
    } catch (const PbxSyntaxError& error) {
        return error.message().toStdString();
    }
    return "read";
}

TEST(PbxHostileFileTest, NestingDeeperThanTheBoundIsAParseErrorNotACrash)
{
    const std::string tooDeep = "The project file could not be parsed: lists and dictionaries nest deeper than 64 "
                                "levels at line 1.";
    struct Case {
        const char* what;
        QByteArray text;
        std::string failure;
    };
    const Case cases[] = {
        // 80 KB of an unclosed list in a list, as a repository could carry it.
        {"forty thousand lists", "{ k = " + repeated("( ", 40000), tooDeep},
        {"forty thousand dictionaries", "{ k = " + repeated("{ k = ", 20000), tooDeep},
        {"lists and dictionaries by turns", "{ k = " + repeated("( { k = ", 10000), tooDeep},
        {"as deep as allowed", nestedLists(PbxParser::maximumDepth), "read"},
        {"one deeper", nestedLists(PbxParser::maximumDepth + 1), tooDeep},
    };
    for (const Case& nested : cases)
        EXPECT_EQ(parseFailure(nested.text), nested.failure) << nested.what;
}

TEST(PbxHostileFileTest, TheDeepestValueAllowedWritesBackAsItWasRead)
{
    const PbxProject project = PbxProject::parse(nestedLists(PbxParser::maximumDepth));
    const PbxProject again = PbxProject::parse(project.write("App"));
    EXPECT_EQ(again.topLevel(), project.topLevel());
}

// Objects whose comments would name themselves, or an owner nobody is: each
// is written with the comment the file had, or none.
TEST(PbxHostileFileTest, SelfNamingAndOwnerlessObjectsWriteWithTheirReadCommentOrNone)
{
    struct Case {
        const char* what;
        const char* text;
        const char* written;
    };
    const Case cases[] = {
        {"a build file of itself", "{ objects = { B = { isa = PBXBuildFile; fileRef = B; }; }; rootObject = B; }",
         "\t\tB = {isa = PBXBuildFile; fileRef = B; };\n"},
        {"a build file of its own product", "{ objects = { B = { isa = PBXBuildFile; productRef = B; }; }; rootObject = B; }",
         "\t\tB = {isa = PBXBuildFile; productRef = B; };\n"},
        {"two build files of each other, in a phase",
         "{ objects = { B1 /* one */ = { isa = PBXBuildFile; fileRef = B2; }; B2 = { isa = PBXBuildFile; fileRef = B1; };"
         " S = { isa = PBXSourcesBuildPhase; files = ( B1, B2 ); }; }; rootObject = S; }",
         "\t\tB1 /* one */ = {isa = PBXBuildFile; fileRef = B2; };\n"
         "\t\tB2 = {isa = PBXBuildFile; fileRef = B1 /* one */; };\n"},
        {"a configuration list nothing names", "{ objects = { L = { isa = XCConfigurationList; }; }; rootObject = L; }",
         "\t\tL = {\n\t\t\tisa = XCConfigurationList;\n\t\t};\n"},
        {"a configuration list named by its own list",
         "{ objects = { L = { isa = XCConfigurationList; buildConfigurationList = L; name = Own; }; }; rootObject = L; }",
         "\t\tL /* Build configuration list for XCConfigurationList \"Own\" */ = {\n\t\t\tisa = XCConfigurationList;\n"
         "\t\t\tbuildConfigurationList = L /* Build configuration list for XCConfigurationList \"Own\" */;\n"
         "\t\t\tname = Own;\n\t\t};\n"},
    };
    for (const Case& hostile : cases) {
        const PbxProject project = PbxProject::parse(hostile.text);
        const QByteArray written = project.write("App");
        EXPECT_TRUE(written.contains(hostile.written)) << hostile.what << "\n" << written.toStdString();
        const PbxProject again = PbxProject::parse(written);
        EXPECT_EQ(again.objects(), project.objects()) << hostile.what;
    }
}

} // namespace
} // namespace vosk
