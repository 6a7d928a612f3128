// The build settings of the iOS app template's project and targets.
#include "Core/Templates/ProjectTemplateFiles.h"

#include <QStringList>

namespace vosk::ProjectTemplateFiles {

namespace {

// A list value: one item a line, deeper than the key.
QString listValue(const QStringList& items)
{
    // The opening bracket follows the key on its line, the items sit at five tabs and the closing
    // bracket at four, the depth buildSettingsText gives the keys. Items are written as they are,
    // so they must arrive already quoted.
    QString text = QStringLiteral("(\n");
    for (const QString& item : items)
        text += QStringLiteral("\t\t\t\t\t") + item + QStringLiteral(",\n");
    return text + QStringLiteral("\t\t\t\t)");
}

// The settings both project configurations share.
BuildSettings sharedProjectSettings()
{
    // The map sorts by key, so the order of the inserts does not show in the written file.
    BuildSettings settings;
    for (const char* key : {"CLANG_ANALYZER_NONNULL", "CLANG_ENABLE_MODULES", "CLANG_ENABLE_OBJC_ARC",
             "CLANG_ENABLE_OBJC_WEAK", "CLANG_WARN_BLOCK_CAPTURE_AUTORELEASING", "CLANG_WARN_BOOL_CONVERSION",
             "CLANG_WARN_COMMA", "CLANG_WARN_CONSTANT_CONVERSION", "CLANG_WARN_DEPRECATED_OBJC_IMPLEMENTATIONS",
             "CLANG_WARN_DOCUMENTATION_COMMENTS", "CLANG_WARN_EMPTY_BODY", "CLANG_WARN_ENUM_CONVERSION",
             "CLANG_WARN_INFINITE_RECURSION", "CLANG_WARN_INT_CONVERSION", "CLANG_WARN_NON_LITERAL_NULL_CONVERSION",
             "CLANG_WARN_OBJC_IMPLICIT_RETAIN_SELF", "CLANG_WARN_OBJC_LITERAL_CONVERSION",
             "CLANG_WARN_QUOTED_INCLUDE_IN_FRAMEWORK_HEADER", "CLANG_WARN_RANGE_LOOP_ANALYSIS",
             "CLANG_WARN_STRICT_PROTOTYPES", "CLANG_WARN_SUSPICIOUS_MOVE", "CLANG_WARN_UNREACHABLE_CODE",
             "CLANG_WARN__DUPLICATE_METHOD_MATCH", "ASSETCATALOG_COMPILER_GENERATE_SWIFT_ASSET_SYMBOL_EXTENSIONS",
             "ENABLE_STRICT_OBJC_MSGSEND", "ENABLE_USER_SCRIPT_SANDBOXING", "GCC_NO_COMMON_BLOCKS",
             "GCC_WARN_64_TO_32_BIT_CONVERSION", "GCC_WARN_UNDECLARED_SELECTOR", "GCC_WARN_UNUSED_FUNCTION",
             "GCC_WARN_UNUSED_VARIABLE", "LOCALIZATION_PREFERS_STRING_CATALOGS", "MTL_FAST_MATH"})
        settings.insert(QString::fromLatin1(key), QStringLiteral("YES"));
    // These settings take a level beyond YES that reports more cases, such as variables left
    // uninitialized on some paths only.
    for (const char* key : {"CLANG_ANALYZER_NUMBER_OBJECT_CONVERSION", "CLANG_WARN_UNGUARDED_AVAILABILITY",
             "GCC_WARN_UNINITIALIZED_AUTOS"})
        settings.insert(QString::fromLatin1(key), QStringLiteral("YES_AGGRESSIVE"));
    // YES_ERROR turns the warning into a compile error, so a function without its return value
    // stops the build.
    for (const char* key :
        {"CLANG_WARN_DIRECT_OBJC_ISA_USAGE", "CLANG_WARN_OBJC_ROOT_CLASS", "GCC_WARN_ABOUT_RETURN_TYPE"})
        settings.insert(QString::fromLatin1(key), QStringLiteral("YES_ERROR"));
    settings.insert(QStringLiteral("ALWAYS_SEARCH_USER_PATHS"), QStringLiteral("NO"));
    // Values are stored in their written form: the plus signs are not bare characters, so this one
    // brings its own quotes, while gnu17 needs none.
    settings.insert(QStringLiteral("CLANG_CXX_LANGUAGE_STANDARD"), QStringLiteral("\"gnu++20\""));
    settings.insert(QStringLiteral("COPY_PHASE_STRIP"), QStringLiteral("NO"));
    settings.insert(QStringLiteral("GCC_C_LANGUAGE_STANDARD"), QStringLiteral("gnu17"));
    // The app and the test targets set this key too, and a target's value wins over the project's,
    // so a new minimum version has to be changed in all three places.
    settings.insert(QStringLiteral("IPHONEOS_DEPLOYMENT_TARGET"), QStringLiteral("26.0"));
    settings.insert(QStringLiteral("SDKROOT"), QStringLiteral("iphoneos"));
    return settings;
}

// The settings every test target shares, with its bundle identifier.
BuildSettings testTargetSettings(const QString& bundleIdentifier)
{
    // The literals bring their own quotes where they need them; the identifier comes from the
    // project name, so it goes through pbxQuoted. The callers insert the keys that differ between
    // unit and UI tests afterwards.
    return {
        {QStringLiteral("CODE_SIGN_STYLE"), QStringLiteral("Automatic")},
        {QStringLiteral("CURRENT_PROJECT_VERSION"), QStringLiteral("1")},
        {QStringLiteral("GENERATE_INFOPLIST_FILE"), QStringLiteral("YES")},
        {QStringLiteral("IPHONEOS_DEPLOYMENT_TARGET"), QStringLiteral("26.0")},
        {QStringLiteral("MARKETING_VERSION"), QStringLiteral("1.0")},
        {QStringLiteral("PRODUCT_BUNDLE_IDENTIFIER"), pbxQuoted(bundleIdentifier)},
        {QStringLiteral("PRODUCT_NAME"), QStringLiteral("\"$(TARGET_NAME)\"")},
        {QStringLiteral("SWIFT_EMIT_LOC_STRINGS"), QStringLiteral("NO")},
        {QStringLiteral("SWIFT_VERSION"), QStringLiteral("5.0")},
        {QStringLiteral("TARGETED_DEVICE_FAMILY"), QStringLiteral("\"1,2\"")},
    };
}

// The project name My App gives com.organizationName.My-App. The test targets append their suffix
// to this result, as in com.organizationName.My-AppTests.
QString bundleIdentifier(const QString& name)
{
    return QStringLiteral("com.organizationName.") + bundleComponent(name);
}

} // namespace

// Adds one configuration's settings to the shared ones. They apply at project level, where a
// target inherits each key it does not set itself. The targets use the same settings for debug and
// release, so what differs between the two configurations comes from here.
BuildSettings projectBuildSettings(Configuration configuration)
{
    BuildSettings settings = sharedProjectSettings();
    if (configuration == Configuration::debug) {
        settings.insert(QStringLiteral("DEBUG_INFORMATION_FORMAT"), QStringLiteral("dwarf"));
        // Testability makes internal Swift symbols reachable through @testable import; release
        // leaves it unset.
        settings.insert(QStringLiteral("ENABLE_TESTABILITY"), QStringLiteral("YES"));
        settings.insert(QStringLiteral("GCC_DYNAMIC_NO_PIC"), QStringLiteral("NO"));
        settings.insert(QStringLiteral("GCC_OPTIMIZATION_LEVEL"), QStringLiteral("0"));
        // The equals sign and the parentheses are not bare characters, hence the quotes inside
        // each item. "$(inherited)" keeps the definitions of the level above instead of replacing
        // them.
        settings.insert(QStringLiteral("GCC_PREPROCESSOR_DEFINITIONS"),
            listValue({QStringLiteral("\"DEBUG=1\""), QStringLiteral("\"$(inherited)\"")}));
        settings.insert(QStringLiteral("MTL_ENABLE_DEBUG_INFO"), QStringLiteral("INCLUDE_SOURCE"));
        settings.insert(QStringLiteral("ONLY_ACTIVE_ARCH"), QStringLiteral("YES"));
        // Makes #if DEBUG true in Swift sources; the preprocessor definition above reaches
        // C-family code only.
        settings.insert(
            QStringLiteral("SWIFT_ACTIVE_COMPILATION_CONDITIONS"), QStringLiteral("\"DEBUG $(inherited)\""));
        settings.insert(QStringLiteral("SWIFT_OPTIMIZATION_LEVEL"), QStringLiteral("\"-Onone\""));
    } else {
        // Release puts its debug information into a separate dSYM bundle, which is what turns the
        // addresses in a crash report back into names.
        settings.insert(QStringLiteral("DEBUG_INFORMATION_FORMAT"), QStringLiteral("\"dwarf-with-dsym\""));
        settings.insert(QStringLiteral("ENABLE_NS_ASSERTIONS"), QStringLiteral("NO"));
        settings.insert(QStringLiteral("MTL_ENABLE_DEBUG_INFO"), QStringLiteral("NO"));
        // Compiling the module as a whole lets the optimizer work across its files, at the price
        // of slower incremental builds.
        settings.insert(QStringLiteral("SWIFT_COMPILATION_MODE"), QStringLiteral("wholemodule"));
        settings.insert(QStringLiteral("VALIDATE_PRODUCT"), QStringLiteral("YES"));
    }
    return settings;
}

BuildSettings appBuildSettings(const QString& name)
{
    return {
        {QStringLiteral("ASSETCATALOG_COMPILER_APPICON_NAME"), QStringLiteral("AppIcon")},
        {QStringLiteral("ASSETCATALOG_COMPILER_GLOBAL_ACCENT_COLOR_NAME"), QStringLiteral("AccentColor")},
        {QStringLiteral("CODE_SIGN_STYLE"), QStringLiteral("Automatic")},
        {QStringLiteral("CURRENT_PROJECT_VERSION"), QStringLiteral("1")},
        {QStringLiteral("ENABLE_PREVIEWS"), QStringLiteral("YES")},
        {QStringLiteral("GENERATE_INFOPLIST_FILE"), QStringLiteral("NO")},
        {QStringLiteral("INFOPLIST_FILE"), pbxQuoted(name + QStringLiteral("/Info.plist"))},
        {QStringLiteral("INFOPLIST_KEY_UIApplicationSceneManifest_Generation"), QStringLiteral("YES")},
        {QStringLiteral("INFOPLIST_KEY_UIApplicationSupportsIndirectInputEvents"), QStringLiteral("YES")},
        {QStringLiteral("INFOPLIST_KEY_UILaunchScreen_Generation"), QStringLiteral("YES")},
        {QStringLiteral("INFOPLIST_KEY_UISupportedInterfaceOrientations_iPad"),
            QStringLiteral("\"UIInterfaceOrientationPortrait UIInterfaceOrientationPortraitUpsideDown "
                           "UIInterfaceOrientationLandscapeLeft UIInterfaceOrientationLandscapeRight\"")},
        {QStringLiteral("INFOPLIST_KEY_UISupportedInterfaceOrientations_iPhone"),
            QStringLiteral("\"UIInterfaceOrientationPortrait UIInterfaceOrientationLandscapeLeft "
                           "UIInterfaceOrientationLandscapeRight\"")},
        {QStringLiteral("IPHONEOS_DEPLOYMENT_TARGET"), QStringLiteral("26.0")},
        {QStringLiteral("LD_RUNPATH_SEARCH_PATHS"),
            listValue({QStringLiteral("\"$(inherited)\""), QStringLiteral("\"@executable_path/Frameworks\"")})},
        {QStringLiteral("MARKETING_VERSION"), QStringLiteral("1.0")},
        {QStringLiteral("PRODUCT_BUNDLE_IDENTIFIER"), pbxQuoted(bundleIdentifier(name))},
        {QStringLiteral("PRODUCT_NAME"), QStringLiteral("\"$(TARGET_NAME)\"")},
        {QStringLiteral("SUPPORTED_PLATFORMS"), QStringLiteral("\"iphoneos iphonesimulator\"")},
        {QStringLiteral("SUPPORTS_MACCATALYST"), QStringLiteral("NO")},
        {QStringLiteral("SUPPORTS_MAC_DESIGNED_FOR_IPHONE_IPAD"), QStringLiteral("NO")},
        {QStringLiteral("SUPPORTS_XR_DESIGNED_FOR_IPHONE_IPAD"), QStringLiteral("NO")},
        {QStringLiteral("SWIFT_EMIT_LOC_STRINGS"), QStringLiteral("YES")},
        {QStringLiteral("SWIFT_VERSION"), QStringLiteral("5.0")},
        {QStringLiteral("TARGETED_DEVICE_FAMILY"), QStringLiteral("\"1,2\"")},
    };
}

// Makes the unit tests load into the running app: TEST_HOST is the app's executable in the build
// folder, and BUNDLE_LOADER lets the test bundle link against the symbols in it.
BuildSettings unitTestBuildSettings(const QString& name)
{
    BuildSettings settings = testTargetSettings(bundleIdentifier(name) + QStringLiteral("Tests"));
    settings.insert(QStringLiteral("BUNDLE_LOADER"), QStringLiteral("\"$(TEST_HOST)\""));
    // The name Notes gives
    // "$(BUILT_PRODUCTS_DIR)/Notes.app/$(BUNDLE_EXECUTABLE_FOLDER_PATH)/Notes". The name stands
    // for both bundle and executable because the app's PRODUCT_NAME is its target name.
    settings.insert(QStringLiteral("TEST_HOST"),
        pbxQuoted(QStringLiteral("$(BUILT_PRODUCTS_DIR)/") + name
            + QStringLiteral(".app/$(BUNDLE_EXECUTABLE_FOLDER_PATH)/") + name));
    return settings;
}

// UI tests drive the app from a process of their own, so they name the target to launch instead of
// a host to load into. The value must match the app target's name in the project file.
BuildSettings uiTestBuildSettings(const QString& name)
{
    BuildSettings settings = testTargetSettings(bundleIdentifier(name) + QStringLiteral("UITests"));
    settings.insert(QStringLiteral("TEST_TARGET_NAME"), pbxQuoted(name));
    return settings;
}

// The first line has no indent and the last no line break, because objectText adds both around
// every field.
QString buildSettingsText(const BuildSettings& settings)
{
    QStringList lines{QStringLiteral("buildSettings = {")};
    // The map is walked in ascending key order, which keeps the text the same for the same
    // settings.
    for (auto setting = settings.constBegin(); setting != settings.constEnd(); ++setting)
        lines.append(QStringLiteral("\t\t\t\t") + setting.key() + QStringLiteral(" = ") + setting.value() + u';');
    lines.append(QStringLiteral("\t\t\t};"));
    return lines.join(u'\n');
}

} // namespace vosk::ProjectTemplateFiles
