// The writer is the reader's inverse: whatever file the reader accepts
// writes back to one that reads as the same objects, and a file as Xcode
// writes it comes back byte for byte.
#include "Core/Templates/ProjectTemplateFiles.h"
#include "Core/XcodeProjects/PbxReadings.h"
#include "Core/XcodeProjects/ProjectFile/PbxProject.h"
#include "Core/XcodeProjects/XcodeLayoutFixture.h"
#include "Json/Json.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

using XcodeLayoutFixture::kitchenProjectFile;

// The file read, written and read again: the same objects and top-level
// entries, and a second write that changes nothing more.
void expectWritesBackAsTheSameObjects(const QByteArray& text, const char* what)
{
    // Three stages are compared: the given text as read, the text written from it, and that text
    // read again. The given text itself is never compared with the written one, since its layout
    // may differ.
    const PbxProject read = PbxProject::parse(text);
    const QByteArray written = read.write("App");
    const PbxProject again = PbxProject::parse(written);
    // EXPECT lets the remaining checks and cases run after a failure. The written text is part of
    // the message because the objects alone would not show which escape or quote went wrong.
    EXPECT_EQ(again.objects(), read.objects()) << what << "\n" << written.toStdString();
    EXPECT_EQ(again.topLevel(), read.topLevel()) << what;
    // Comparing objects can't see layout, comments or the choice of quotes. A second write that
    // differs from the first would show that these don't settle after one pass.
    EXPECT_EQ(again.write("App").toStdString(), written.toStdString()) << what;
}

// A minimal project with one group, whose entry v gets the given text as it stands. The caller
// brings the quotes, and can close the entry and open another: "<0fA1 ff>; e = <>" yields both v =
// <0fA1 ff>; and e = <>;.
QByteArray withValue(const QByteArray& value)
{
    return "{ objects = { A = { isa = PBXGroup; v = " + value + "; }; }; rootObject = A; }";
}

// Runs each sample through the read, write and read cycle. Only sameness is checked here, not
// which text an escape stands for; the exact written forms are checked for pbxQuoted in the next
// test.
TEST(PbxRoundTripTest, EveryValueTheReaderAcceptsWritesBackAsTheSameText)
{
    // Raw literals hand the backslash to the reader, so \n there is an escape in the project file,
    // while "\n" in a plain literal is a real line break. For the same reason \0 in a raw literal
    // is two characters and doesn't cut the QByteArray short. Literals such as "\"a\x1b" "b\"" are
    // split because a C++ hex escape would otherwise take the following b as another digit.
    const std::pair<const char*, QByteArray> cases[] = {
        {"escaped line breaks and tabs", withValue(R"("echo a\n\tb\r\n")")},
        {"raw line breaks", withValue("\"echo a\nb\"")},
        {"quotes and backslashes", withValue(R"("say \"hi\" \\ now")")},
        {"the named control escapes", withValue(R"("\a\b\f\v")")},
        {"octal escapes", withValue(R"("\101\0\1777")")},
        {"unicode escapes", withValue(R"("\U00e9\U0000\U001b")")},
        {"a raw escape character", withValue("\"a\x1b" "b\"")},
        {"an escaped ordinary character", withValue(R"("\q\/")")},
        {"single quotes", withValue(R"('it\'s "so"')")},
        {"a bare double slash", withValue("$SRCROOT/include; w = \"$SRCROOT//include\"")},
        {"comment openers in quotes", withValue(R"("a/*b*/c//d")")},
        {"three underscores", withValue("\"___PROJECTNAME___\"")},
        {"an empty text", withValue("\"\"")},
        {"non-ASCII text", withValue("\"Café – 東京 🍜\"")},
        {"invalid UTF-8", withValue("\"a\xff\xfe" "b\"")},
        {"data", withValue("<0fA1 ff>; e = <>")},
        {"keys that need quotes", "{ objects = { A = { isa = PBXGroup; \"a b\" = 1; \"//\" = 2; \"\" = 3; \"k\\n\" = 4; }; }; }"},
        {"an identifier that needs quotes", "{ objects = { \"a b//c\" = { isa = PBXGroup; }; X = { isa = PBXGroup; children = ( \"a b//c\" ); }; }; }"},
        {"a kind holding a comment's end", "{ objects = { A = { isa = \"X*/Y\"; }; B = { isa = \"*/\"; }; }; }"},
        {"names holding a comment's end",
         "{ objects = { G = { isa = PBXGroup; name = \"a*/b\"; }; M = { isa = PBXGroup; children = ( G ); }; }; }"},
        {"nested lists and dictionaries in a one-line kind",
         "{ objects = { F = { isa = PBXFileReference; s = { a = ( \"x\\ny\", { b = \"//\"; } ); }; }; }; }"},
        {"top-level entries of every kind", "{ objects = { }; a = ( 1, \"2 3\" ); b = { c = <00>; }; \"d e\" = \"\\t\"; }"},
    };
    for (const auto& [what, text] : cases)
        expectWritesBackAsTheSameObjects(text, what);
}

// Checks the quoting rule on its own, with the exact text expected for each value.
TEST(PbxRoundTripTest, ValuesAreBareOnlyWhenTheyReadBackAsTheyAre)
{
    using ProjectTemplateFiles::pbxQuoted;
    const std::pair<QString, QString> cases[] = {
        {"Shop", "Shop"},
        {"$(SRCROOT)/App", "\"$(SRCROOT)/App\""},
        {"$SRCROOT/include", "$SRCROOT/include"},
        {"$SRCROOT//include", "\"$SRCROOT//include\""},
        {"a/*b", "\"a/*b\""},
        {"a/", "a/"},
        {"__init__", "__init__"},
        {"___VARIABLE___", "\"___VARIABLE___\""},
        {"", "\"\""},
        {"echo \"a\"\n\tb\\", R"("echo \"a\"\n\tb\\")"},
        {QString("\r\a\b\f\v") + QChar(0) + QChar(0x1b), R"("\r\a\b\f\v\U0000\U001b")"},
        {"a*/b", "\"a*/b\""},
        {"Café", "\"Café\""},
    };
    for (const auto& [text, written] : cases)
        EXPECT_EQ(pbxQuoted(text), written) << text.toStdString();
}

// Checks the fixture in two ways: the writer must give back its exact bytes, and python3's reading
// must match ours, so a mistake shared by our reader and writer can't go unseen.
TEST(PbxRoundTripTest, AProjectAsXcodeWritesItComesBackByteForByteAndAsAnIndependentReaderReadsIt)
{
    // The PBXProject object in the fixture has no name entry, while the comment on its
    // configuration list says PBXProject "Kitchen". The name passed here is that same one.
    // Comparing as std::string makes gtest show the lines that differ.
    EXPECT_EQ(PbxProject::parse(kitchenProjectFile).write("Kitchen").toStdString(), std::string(kitchenProjectFile));
    testsupport::TemporaryFolder folder;
    // Both sides are parsed again, so the spaces Python puts after commas and colons don't count,
    // while the order of list items does.
    EXPECT_EQ(duzudevi::Json::parse(PbxReadings::independent(folder, kitchenProjectFile).toStdString()),
              duzudevi::Json::parse(PbxReadings::ours(kitchenProjectFile).toStdString()));
}

// A change of one setting touches the lines of that setting alone: the
// scripts, groups and phases around it stay as Xcode wrote them.
TEST(PbxRoundTripTest, ChangingOneSettingChangesOnlyItsLines)
{
    PbxProject project = PbxProject::parse(kitchenProjectFile);
    // The Debug and Release configurations of the Kitchen target, the two in the fixture that set
    // MARKETING_VERSION. Both ids must exist there, as the result of the lookup is dereferenced
    // unchecked.
    for (const char* configuration : {"C0A100000000000000000083", "C0A100000000000000000084"}) {
        // Held by reference, so that the change lands in the project and not in a copy.
        PbxValue& settings = (*project.object(configuration))["buildSettings"];
        // The key is already present in both configurations, so its value is replaced and no entry
        // is added.
        settings.dictionary()->insert_or_assign("MARKETING_VERSION", "2.1");
    }
    QByteArray expected = kitchenProjectFile;
    // QByteArray::replace changes every match, so one call covers both configurations. The match
    // runs on into the OTHER_LDFLAGS line, which ties it to the place where the setting stands.
    // Were the fixture to change there, nothing would be replaced and the comparison below would
    // fail.
    expected.replace("\t\t\t\tMARKETING_VERSION = 1.0;\n\t\t\t\tOTHER_LDFLAGS",
                     "\t\t\t\tMARKETING_VERSION = 2.1;\n\t\t\t\tOTHER_LDFLAGS");
    EXPECT_EQ(project.write("Kitchen").toStdString(), expected.toStdString());
}

} // namespace
} // namespace vosk
