// The iOS app template's sources, property lists and asset catalog.
#include "Core/Templates/ProjectTemplateFiles.h"

namespace vosk::ProjectTemplateFiles {

namespace {

// The comment every generated source starts with.
QString sourceHeader(const QString& fileName, const QString& secondLine)
{
    // The two-argument arg fills both places in one pass, so a "%1" or "%2" inside fileName stays
    // as text and is not replaced by secondLine. The text ends with an empty line, so callers
    // append their first import directly. "DemoApp.swift" and "Demo" give "//", "//
    // DemoApp.swift", "//  Demo", "//" and a blank line.
    return QStringLiteral("//\n//  %1\n//  %2\n//\n\n").arg(fileName, secondLine);
}

// Leaves the plist element open. infoPlist and encryptedKeysPlist append their dict and the
// closing tag, and the result would not parse without that tag.
const QString plistPrologue = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n");

// The JSON member that ends each catalog file below. It has no comma after it, so it has to come
// last in its object, and a member placed before it has to bring its own comma. The caller also
// writes both braces of the enclosing object.
const QString assetCatalogInfo = QStringLiteral("  \"info\" : {\n"
                                                "    \"author\" : \"xcode\",\n"
                                                "    \"version\" : 1\n"
                                                "  }\n");

// One entry of the app icon set, with its appearance when it has one.
QString appIconImage(const QString& appearance)
{
    QString entry = QStringLiteral("    {\n");
    // The default icon is the entry without an appearances key, so an empty appearance leaves the
    // whole array out. "dark" gives a luminosity entry with the value "dark".
    if (!appearance.isEmpty())
        entry += QStringLiteral("      \"appearances\" : [\n"
                                "        {\n"
                                "          \"appearance\" : \"luminosity\",\n"
                                "          \"value\" : \"%1\"\n"
                                "        }\n"
                                "      ],\n")
                     .arg(appearance);
    // Ends without a comma or newline, because JSON allows no comma after the last element and
    // this function does not know which entry is last. There is no filename key, so the icon slot
    // starts without an image.
    return entry
        + QStringLiteral("      \"idiom\" : \"universal\",\n"
                         "      \"platform\" : \"ios\",\n"
                         "      \"size\" : \"1024x1024\"\n"
                         "    }");
}

// Describes the top level of the catalog, which lists no images or colors of its own, so the info
// member is the whole object.
QString assetCatalogContents()
{
    return QStringLiteral("{\n") + assetCatalogInfo + QStringLiteral("}\n");
}

// The single entry names an idiom but no color values, so the set exists while the accent color
// itself stays undefined. The array ends with a comma because the info member follows it.
QString accentColorContents()
{
    return QStringLiteral("{\n"
                          "  \"colors\" : [\n"
                          "    {\n"
                          "      \"idiom\" : \"universal\"\n"
                          "    }\n"
                          "  ],\n")
        + assetCatalogInfo + QStringLiteral("}\n");
}

QString appIconContents()
{
    // The empty braces make a null QString, for which isEmpty is true, so the first entry is the
    // default icon, followed by dark and tinted. The commas are written here, between the entries
    // and after the closing bracket.
    return QStringLiteral("{\n  \"images\" : [\n") + appIconImage({}) + QStringLiteral(",\n")
        + appIconImage(QStringLiteral("dark")) + QStringLiteral(",\n") + appIconImage(QStringLiteral("tinted"))
        + QStringLiteral("\n  ],\n") + assetCatalogInfo + QStringLiteral("}\n");
}

// The raw string needs the swift delimiter: the Swift text contains a closing parenthesis followed
// by a quote, as in the "skipped" message, which would end a plain raw string early. init has to
// clear the flag before the import, because importEncryptedKeys returns at once while it is set.
// Each plist value is base64 text of a combined AES-GCM box, opened with the SHA-256 of
// projectName. An entry that fails a decoding step is logged and skipped, so one bad value does
// not stop the others.
const char* const apiKeyManagerBody = R"swift(import Foundation
import Security
import CryptoKit

final class ApiKeyManager {
    static let shared = ApiKeyManager()

    private let initializedFlag = "ApiKeyManager_Initialized"
    private let service: String
    private let projectName: String

    private init() {
        let bundleIdentifier = Bundle.main.bundleIdentifier
        service = bundleIdentifier ?? "com.projectname.apiKeys"
        projectName = bundleIdentifier?.split(separator: ".").last.map(String.init) ?? "%1"
        // Import again on every run, so keys the agent stored since the last build arrive.
        UserDefaults.standard.removeObject(forKey: initializedFlag)
        importEncryptedKeys()
    }

    func get(key: String) -> String? {
        let query: [String: Any] = [
            kSecClass as String: kSecClassGenericPassword,
            kSecAttrService as String: service,
            kSecAttrAccount as String: key,
            kSecReturnData as String: true,
            kSecMatchLimit as String: kSecMatchLimitOne,
        ]
        var result: AnyObject?
        guard SecItemCopyMatching(query as CFDictionary, &result) == errSecSuccess,
              let data = result as? Data else {
            return nil
        }
        return String(data: data, encoding: .utf8)
    }

    func has(key: String) -> Bool {
        get(key: key) != nil
    }

    private func importEncryptedKeys() {
        defer { UserDefaults.standard.set(true, forKey: initializedFlag) }
        guard !UserDefaults.standard.bool(forKey: initializedFlag) else { return }
        guard let url = Bundle.main.url(forResource: "ENCRYPTED_KEYS", withExtension: "plist"),
              let data = try? Data(contentsOf: url),
              let entries = try? PropertyListSerialization.propertyList(from: data, format: nil) as? [String: Any] else {
            print("ApiKeyManager: no readable ENCRYPTED_KEYS.plist in the app bundle")
            return
        }
        let key = SymmetricKey(data: SHA256.hash(data: Data(projectName.utf8)))
        var imported = 0
        for (name, value) in entries {
            guard let text = value as? String,
                  let combined = Data(base64Encoded: text),
                  let box = try? AES.GCM.SealedBox(combined: combined),
                  let opened = try? AES.GCM.open(box, using: key),
                  let plain = String(data: opened, encoding: .utf8) else {
                print("ApiKeyManager: skipped \(name)")
                continue
}
            store(plain, for: name)
            imported += 1
            }
            print("ApiKeyManager: imported \(imported) of \(entries.count) keys")
            }

        private func store(_ value: String, for key: String)
            {
                let query : [String:Any] = [kSecClass as String:kSecClassGenericPassword, kSecAttrService as
                                                         String:service, kSecAttrAccount as
                                                         String:key,
                ] SecItemDelete(query as CFDictionary) var item
                            = query item[kSecValueData as String]
                            = Data(value.utf8) item[kSecAttrAccessible as String]
                            = kSecAttrAccessibleWhenUnlocked let status
                            = SecItemAdd(item as CFDictionary, nil) if status == errSecSuccess
                {
                    print("ApiKeyManager: stored \(key)")
                }
                else
                {
                    print("ApiKeyManager: could not store \(key) (\(status))")
                }
            }
            }
)swift";

} // namespace

QString appSource(const QString& name)
{
    // The type name and the file name use this form of the name, while the header comment shows
    // the name as given. writeIOSApp builds the file's path from the same call, so header, type
    // and path agree.
    const QString identifier = swiftIdentifier(name);
    // The member call binds tighter than the plus, so arg works on the literal alone. A project
    // name that contains "%1" therefore passes through the header unchanged.
    return sourceHeader(identifier + QStringLiteral("App.swift"), name)
        + QStringLiteral("import SwiftUI\n"
                         "\n"
                         "@main\n"
                         "struct %1App: App {\n"
                         "    var body: some Scene {\n"
                         "        WindowGroup {\n"
                         "            ContentView()\n"
                         "        }\n"
                         "    }\n"
                         "}\n")
              .arg(identifier);
}

QString contentViewSource(const QString& name)
{
    // The name appears in the header comment alone, so the body has no place marker and needs no
    // arg. The struct name is fixed and has to stay the one that appSource creates in its
    // WindowGroup.
    return sourceHeader(QStringLiteral("ContentView.swift"), name)
        + QStringLiteral("import SwiftUI\n"
                         "\n"
                         "struct ContentView: View {\n"
                         "    var body: some View {\n"
                         "        VStack {\n"
                         "            Image(systemName: \"checkmark.seal.fill\")\n"
                         "                .imageScale(.large)\n"
                         "                .foregroundStyle(.tint)\n"
                         "                .font(.title)\n"
                         "                .padding()\n"
                         "            Text(\"Hello, world!\")\n"
                         "                .font(.title)\n"
                         "                .padding()\n"
                         "        }\n"
                         "        .padding()\n"
                         "    }\n"
                         "}\n"
                         "\n"
                         "#Preview {\n"
                         "    ContentView()\n"
                         "}\n");
}

// The last part of the bundle identifier matters beyond naming: ApiKeyManager splits the
// identifier at its dots and derives the decryption key from the last part. With
// "com.organizationName.Demo" that part is "Demo". Changing the prefix keeps the key, but changing
// the last part means that entries encrypted for the old one no longer open. The service name for
// the Keychain is the whole identifier, so either change makes ApiKeyManager look under a new
// service.
QString infoPlist(const QString& name)
{
    // Two kinds of placeholder meet here: arg fills %1 now, while the $(...) variables stay in the
    // file for Xcode to expand at build time.
    return plistPrologue
        + QStringLiteral("<dict>\n"
                         "\t<key>CFBundleExecutable</key>\n"
                         "\t<string>$(EXECUTABLE_NAME)</string>\n"
                         "\t<key>CFBundleIdentifier</key>\n"
                         "\t<string>com.organizationName.%1</string>\n"
                         "\t<key>CFBundleName</key>\n"
                         "\t<string>$(PRODUCT_NAME)</string>\n"
                         "\t<key>CFBundlePackageType</key>\n"
                         "\t<string>APPL</string>\n"
                         "\t<key>CFBundleShortVersionString</key>\n"
                         "\t<string>1.0</string>\n"
                         "\t<key>CFBundleVersion</key>\n"
                         "\t<string>1</string>\n"
                         "\t<key>UIDeviceFamily</key>\n"
                         "\t<array>\n"
                         "\t\t<integer>1</integer>\n"
                         "\t\t<integer>2</integer>\n"
                         "\t</array>\n"
                         "\t<key>UILaunchScreen</key>\n"
                         "\t<dict/>\n"
                         "\t<key>UISupportedInterfaceOrientations~ipad</key>\n"
                         "\t<array>\n"
                         "\t\t<string>UIInterfaceOrientationLandscapeLeft</string>\n"
                         "\t\t<string>UIInterfaceOrientationLandscapeRight</string>\n"
                         "\t\t<string>UIInterfaceOrientationPortrait</string>\n"
                         "\t\t<string>UIInterfaceOrientationPortraitUpsideDown</string>\n"
                         "\t</array>\n"
                         "</dict>\n"
                         "</plist>\n")
              .arg(bundleComponent(name));
}

// A new project starts with no keys. The root still has to be a dictionary, because
// importEncryptedKeys casts it to one. An empty dictionary passes that cast and imports 0 of 0
// keys, whereas a missing file or another root type ends in the "no readable" message.
QString encryptedKeysPlist()
{
    return plistPrologue + QStringLiteral("<dict/>\n</plist>\n");
}

// Writes its own header because sourceHeader has no room for the extra description line. The name
// is used as given in the comment, but the Swift body gets bundleComponent(name), the same value
// that infoPlist puts at the end of the bundle identifier. The two have to stay equal, so that the
// fallback used when the bundle has no identifier leads to the same decryption key.
QString apiKeyManagerSource(const QString& name)
{
    // The two arg calls are separate, so a percent sequence in the name cannot be filled by the
    // second one. The second value lands inside a Swift string literal and must not contain a
    // quote or a backslash.
    return QStringLiteral(
               "//\n//  ApiKeyManager.swift\n//  %1\n//  Secure storage for API keys using Keychain Services\n//\n\n")
               .arg(name)
        + QString::fromUtf8(apiKeyManagerBody).arg(bundleComponent(name));
}

QString unitTestsSource(const QString& name)
{
    // This form of the name also goes into the testable import, which resolves only if the app
    // target's module has the same name.
    const QString identifier = swiftIdentifier(name);
    // One arg call is enough for both uses of %1, because arg replaces each occurrence of the
    // lowest-numbered marker.
    return sourceHeader(identifier + QStringLiteral("Tests.swift"), name + QStringLiteral("Tests"))
        + QStringLiteral(
            "import Testing\n"
            "@testable import %1\n"
            "\n"
            "struct %1Tests {\n"
            "\n"
            "    @Test func example() async throws {\n"
            "        // Write your test here and use APIs like `#expect(...)` to check expected conditions.\n"
            "    }\n"
            "\n"
            "}\n")
              .arg(identifier);
}

// These tests launch the app as a separate process through XCUIApplication, so unlike the unit
// tests they do not import its module. The launch in testLaunchPerformance sits inside the measure
// block, so it is repeated and timed on each iteration.
QString uiTestsSource(const QString& name)
{
    const QString identifier = swiftIdentifier(name);
    return sourceHeader(identifier + QStringLiteral("UITests.swift"), name + QStringLiteral("UITests"))
        + QStringLiteral("import XCTest\n"
                         "\n"
                         "final class %1UITests: XCTestCase {\n"
                         "\n"
                         "    override func setUpWithError() throws {\n"
                         "        // Stop at the first failure: later steps depend on earlier ones.\n"
                         "        continueAfterFailure = false\n"
                         "    }\n"
                         "\n"
                         "    override func tearDownWithError() throws {\n"
                         "    }\n"
                         "\n"
                         "    @MainActor\n"
                         "    func testExample() throws {\n"
                         "        let app = XCUIApplication()\n"
                         "        app.launch()\n"
                         "        // Use XCTAssert and related functions to check the app's state.\n"
                         "    }\n"
                         "\n"
                         "    @MainActor\n"
                         "    func testLaunchPerformance() throws {\n"
                         "        measure(metrics: [XCTApplicationLaunchMetric()]) {\n"
                         "            XCUIApplication().launch()\n"
                         "        }\n"
                         "    }\n"
                         "}\n")
              .arg(identifier);
}

// The class property returns true so that the test runs once for each UI configuration of the app,
// such as light and dark appearance. The screenshot needs the keepAlways lifetime, because XCTest
// otherwise discards the attachments of tests that pass.
QString launchTestsSource(const QString& name)
{
    const QString identifier = swiftIdentifier(name);
    // The second header line names the UI test target, not the class, since this file lies in the
    // same folder as the one from uiTestsSource.
    return sourceHeader(identifier + QStringLiteral("UITestsLaunchTests.swift"), name + QStringLiteral("UITests"))
        + QStringLiteral("import XCTest\n"
                         "\n"
                         "final class %1UITestsLaunchTests: XCTestCase {\n"
                         "\n"
                         "    override class var runsForEachTargetApplicationUIConfiguration: Bool {\n"
                         "        true\n"
                         "    }\n"
                         "\n"
                         "    override func setUpWithError() throws {\n"
                         "        continueAfterFailure = false\n"
                         "    }\n"
                         "\n"
                         "    @MainActor\n"
                         "    func testLaunch() throws {\n"
                         "        let app = XCUIApplication()\n"
                         "        app.launch()\n"
                         "\n"
                         "        let attachment = XCTAttachment(screenshot: app.screenshot())\n"
                         "        attachment.name = \"Launch Screen\"\n"
                         "        attachment.lifetime = .keepAlways\n"
                         "        add(attachment)\n"
                         "    }\n"
                         "}\n")
              .arg(identifier);
}

// The "self:" location refers to the project that contains this workspace, so the text needs no
// project name and stays valid when the project is renamed.
QString workspaceData()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<Workspace\n"
                          "   version = \"1.0\">\n"
                          "   <FileRef\n"
                          "      location = \"self:\">\n"
                          "   </FileRef>\n"
                          "</Workspace>\n");
}

// Builds the template in memory and writes nothing to disk: the caller gets relative paths with
// their bytes, in the order of the list below. Folders are named after the name as given, while
// Swift files that carry the project's name use swiftIdentifier(name).
QList<TemplateFile> writeIOSApp(const QString& name)
{
    const QString identifier = swiftIdentifier(name);
    const QString project = name + QStringLiteral(".xcodeproj/");
    // Each folder prefix ends in a slash, so the entries below add their file names directly. For
    // "Demo", assets becomes "Demo/Assets.xcassets/" and uiTests becomes "DemoUITests/".
    const QString app = name + u'/';
    const QString assets = app + QStringLiteral("Assets.xcassets/");
    const QString unitTests = name + QStringLiteral("Tests/");
    const QString uiTests = name + QStringLiteral("UITests/");
    // The path and the contents of an entry are built separately, so a renamed Swift file also
    // needs its sourceHeader argument changed. Check a moved or renamed file against
    // projectFile(name) too, which supplies the project description. The .gitkeep entry has no
    // text: it is there because Git does not track empty folders.
    const QList<std::pair<QString, QString>> files{
        {QStringLiteral(".gitignore"), QStringLiteral(".DS_Store\nxcuserdata/\nbuild/\nDerivedData/\n")},
        {project + QStringLiteral("project.pbxproj"), projectFile(name)},
        {project + QStringLiteral("project.xcworkspace/contents.xcworkspacedata"), workspaceData()},
        {app + identifier + QStringLiteral("App.swift"), appSource(name)},
        {app + QStringLiteral("ContentView.swift"), contentViewSource(name)},
        {app + QStringLiteral("Info.plist"), infoPlist(name)},
        {app + QStringLiteral("ENCRYPTED_KEYS.plist"), encryptedKeysPlist()},
        {app + QStringLiteral("Utils/ApiKeyManager.swift"), apiKeyManagerSource(name)},
        {app + QStringLiteral("Resources/.gitkeep"), QString()},
        {assets + QStringLiteral("Contents.json"), assetCatalogContents()},
        {assets + QStringLiteral("AccentColor.colorset/Contents.json"), accentColorContents()},
        {assets + QStringLiteral("AppIcon.appiconset/Contents.json"), appIconContents()},
        {unitTests + identifier + QStringLiteral("Tests.swift"), unitTestsSource(name)},
        {uiTests + identifier + QStringLiteral("UITests.swift"), uiTestsSource(name)},
        {uiTests + identifier + QStringLiteral("UITestsLaunchTests.swift"), launchTestsSource(name)},
    };
    QList<TemplateFile> templateFiles;
    // Texts stay QString up to this point and are encoded in one place. UTF-8 is required here
    // because the property lists and the workspace file declare it in their first line. The null
    // QString of .gitkeep becomes an empty byte array, which stands for an empty file.
    for (const auto& [path, text] : files)
        templateFiles.append({path, text.toUtf8()});
    return templateFiles;
}

} // namespace vosk::ProjectTemplateFiles
