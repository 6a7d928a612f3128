#pragma once

#include "Core/Templates/TemplateFile.h"

#include <QList>
#include <QMap>
#include <QString>

#include <array>

// The iOS app template made from nothing but the project name: an Xcode
// project with an app, a unit-test and a UI-test target over folder-
// synchronized groups, SwiftUI sources, property lists, the API key manager
// that unpacks the keys the agent stores, an asset catalog and test sources.
// Pure text: the same name always gives the same bytes.
namespace vosk::ProjectTemplateFiles {

enum class Configuration { debug, release };
// Build settings by key; written sorted by key.
using BuildSettings = QMap<QString, QString>;

// The fifteen files of a new iOS app, in their fixed order.
QList<TemplateFile> writeIOSApp(const QString& name);

// Name forms.
// ASCII letters and digits kept, anything else "_"; "_" in front when empty or starting with a digit.
QString swiftIdentifier(const QString& name);
// ASCII letters, digits, "." and "-" kept, anything else "-".
QString bundleComponent(const QString& name);
// A value as every writer of project files writes it: bare when the reader
// reads it back as it is, else quoted with the escapes the reader undoes.
QString pbxQuoted(const QString& text);
// Whether the project file writes the value as it is: bare characters only,
// and no "//" (which would start a comment) nor "___" (which Xcode quotes).
bool isPbxBareValue(QStringView text);
// The ASCII characters a bare value may hold: ASCII letters and digits, "_", ".", "/" and "$".
inline constexpr std::array<bool, 128> pbxBareCharacters = [] {
    std::array<bool, 128> table{};
    for (char16_t code = 0; code < 128; ++code) {
        table[code] = (code >= u'a' && code <= u'z') || (code >= u'A' && code <= u'Z') || (code >= u'0' && code <= u'9')
            || code == u'_' || code == u'.' || code == u'/' || code == u'$';
    }
    return table;
}();

// Whether a bare value may hold the character; asked of every character a project file writes.
inline bool isPbxBareCharacter(QChar character)
{
    return character.unicode() < pbxBareCharacters.size() && pbxBareCharacters[character.unicode()];
}
// Text inside a project-file comment, its "*/" broken up.
QString commentText(const QString& text);

// The files' texts.
QString projectFile(const QString& name);
QString appSource(const QString& name);
QString contentViewSource(const QString& name);
QString infoPlist(const QString& name);
QString encryptedKeysPlist();
QString apiKeyManagerSource(const QString& name);
QString unitTestsSource(const QString& name);
QString uiTestsSource(const QString& name);
QString launchTestsSource(const QString& name);
QString workspaceData();

// Build settings of the project and of its three targets.
BuildSettings projectBuildSettings(Configuration configuration);
BuildSettings appBuildSettings(const QString& name);
BuildSettings unitTestBuildSettings(const QString& name);
BuildSettings uiTestBuildSettings(const QString& name);
// From "buildSettings = {" to "};", at the depth of an object's fields.
QString buildSettingsText(const BuildSettings& settings);

} // namespace vosk::ProjectTemplateFiles
