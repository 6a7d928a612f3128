#pragma once

#include "Core/Application/AppResources.h"
#include "Core/Prompts/PromptBlock.h"

#include "ScopedEnvironmentVariable.h"
#include "TemporaryFolder.h"

#include <QString>

namespace vosk::tests {

// A resources folder for one test whose prompt blocks say which block they
// are: every block the packs select; the others are there, empty. The app
// reads a folder's blocks once, so a test writes its own before asking.
class ScopedPromptResources {
public:
    ScopedPromptResources()
    {
        for (const auto& [block, name] : duzudevi::EnumStrings<PromptBlock>::values)
            write(QString::fromUtf8(name.data(), qsizetype(name.size())), QString());
        for (const char* block : {"general", "about_mac", "projects_mac", "chat_file_links", "shell", "ios_app_mac",
                                  "ios_app_project_tools", "ios_app_image_tools", "ios_app_no_project_tools",
                                  "ios_app_template", "website_mac", "website_api_keys_mac", "website_preview_mac"})
            write(block, QString("The %1 block.\n").arg(block));
    }

    void write(const QString& block, const QString& text) const
    {
        folder.writeFile("Prompts/" + block + ".md", text.toUtf8());
    }

    testsupport::TemporaryFolder folder;
    testsupport::ScopedEnvironmentVariable variable{AppResources::overrideVariable, folder.path().toUtf8()};
};

} // namespace vosk::tests
