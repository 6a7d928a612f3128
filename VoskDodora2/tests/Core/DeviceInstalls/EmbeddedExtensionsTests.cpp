/*
 * Parses small Xcode project texts and asks which extension targets the app carries inside it. The
 * tests fill the two copy-files phases of one fixed project through projectEmbedding, then hand
 * the parsed project and the target name App to EmbeddedExtensions::of. That call either returns
 * target names or throws a ToolFailure, whose message is compared word for word.
 */
#include "Core/DeviceInstalls/EmbeddedExtensions.h"
#include "Core/ToolResults/ToolFailure.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

// An app, an extension, a companion app and a framework; the app's and the
// extension's copy-files phases embed the products named.
PbxProject projectEmbedding(const QString& byApp, const QString& byExtension)
{
    // %1 and %2 take comma-separated build file ids. BEXT and BEXT2 are two build files for the
    // same product, BFOREIGN leads to a product that none of the targets names as its
    // productReference, and BNONE has no fileRef.
    const QString text = QStringLiteral(R"(// !$*UTF8*$!
{ archiveVersion = 1; objectVersion = 56; objects = {
  ROOT = {isa = PBXProject; targets = (TAPP, TEXT, TCOMP, TFW);};
  TAPP = {isa = PBXNativeTarget; name = App; productType = "com.apple.product-type.application"; buildPhases = (PAPP); productReference = FAPP;};
  TEXT = {isa = PBXNativeTarget; name = Share; productType = "com.apple.product-type.app-extension"; buildPhases = (PEXT); productReference = FEXT;};
  TCOMP = {isa = PBXNativeTarget; name = Companion; productType = "com.apple.product-type.application"; productReference = FCOMP;};
  TFW = {isa = PBXNativeTarget; name = Kit; productType = "com.apple.product-type.framework"; productReference = FFW;};
  PAPP = {isa = PBXCopyFilesBuildPhase; files = (%1);};
  PEXT = {isa = PBXCopyFilesBuildPhase; files = (%2);};
  BEXT = {isa = PBXBuildFile; fileRef = FEXT;};
  BEXT2 = {isa = PBXBuildFile; fileRef = FEXT;};
  BCOMP = {isa = PBXBuildFile; fileRef = FCOMP;};
  BFW = {isa = PBXBuildFile; fileRef = FFW;};
  BFOREIGN = {isa = PBXBuildFile; fileRef = FFOREIGN;};
  BNONE = {isa = PBXBuildFile;};
  FAPP = {isa = PBXFileReference; path = App.app;};
  FEXT = {isa = PBXFileReference; path = Share.appex;};
  FCOMP = {isa = PBXFileReference; path = Companion.app;};
  FFW = {isa = PBXFileReference; path = Kit.framework;};
  FFOREIGN = {isa = PBXFileReference; path = Other.appex;};
}; rootObject = ROOT; })")
                             .arg(byApp, byExtension);
    return PbxProject::parse(text.toUtf8());
}

TEST(EmbeddedExtensionsTests, ExtensionsAreCollectedOnceAndAppsOfOtherFlowsRefused)
{
    // Share's own phase lists Share again, so a walk that did not remember the targets it had
    // visited would not end here.
    EXPECT_EQ(EmbeddedExtensions::of(projectEmbedding("BEXT, BEXT2, BFW, BNONE", "BEXT"), "App"), QStringList{"Share"})
        << "twice embedded, a cycle through itself, a framework and a build file without a file";
    EXPECT_EQ(EmbeddedExtensions::of(projectEmbedding("", ""), "App"), QStringList{});

    const struct {
        const char* byApp;
        const char* byExtension;
        const char* text;
    } refused[] = {
        {"BCOMP", "", "Embedded companion apps need a separate signing flow and are not supported by this install tool yet."},
        {"BEXT", "BFOREIGN", "An embedded app or extension belongs to another project. Cross-project signing is not supported yet."},
    };
    for (const auto& row : refused) {
        try {
            // In the second row the foreign product hangs under Share, not under App, so it is
            // found by following the phases of embedded extensions too.
            EmbeddedExtensions::of(projectEmbedding(row.byApp, row.byExtension), "App");
            // Without this line a call that returns normally would let the row pass with nothing
            // checked.
            ADD_FAILURE() << row.byApp << " was accepted";
        } catch (const ToolFailure& failure) {
            EXPECT_EQ(failure.message(), row.text);
        }
    }
}

} // namespace
} // namespace vosk
