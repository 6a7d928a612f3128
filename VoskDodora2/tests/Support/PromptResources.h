#pragma once

#include "AppShell/AppResources.h"

#include "ScopedEnvironmentVariable.h"
#include "TemporaryFolder.h"

#include <QString>

namespace vosk::tests {

// A resources folder for one test whose prompt blocks say which block they are.
class ScopedPromptResources {
public:
    ScopedPromptResources()
    {
        for (const char* block : {"general", "about_mac", "projects_mac", "chat_file_links", "shell"})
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
