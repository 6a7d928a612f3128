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
// reads it back as it is (isPbxBareValue), else quoted with the escapes the
// reader undoes.
QString pbxQuoted(const QString& text);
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

// Whether the project file writes the value as it is; asked of every value a
// project file writes, so in one pass. "//" would start a comment where the
// reader looks for the rest of the value; Xcode quotes "___" too (its
// templates' placeholders).
inline bool isPbxBareValue(QStringView text)
{
    QChar previous;
    int underscores = 0;
    for (const QChar character : text) {
        if (!isPbxBareCharacter(character) || (character == u'/' && previous == u'/'))
            return false;
        underscores = character == u'_' ? underscores + 1 : 0;
        if (underscores == 3)
            return false;
        previous = character;
    }
    return !text.isEmpty();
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
