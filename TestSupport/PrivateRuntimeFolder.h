#pragma once

#include <QFile>
#include <QTemporaryDir>

#include <optional>

namespace testsupport {

// Qt makes "runtime-<user>" in the temporary folder, and leaves it there,
// for a program that finds no XDG_RUNTIME_DIR (ctest gives its programs
// none): a test program without one takes a private folder of its own
// (mkdtemp makes it mode 0700, as the desktop's is), which goes as the
// program ends. One already given (the desktop's, a wrapper's) is kept.
// Make it before the application object, which reads the variable.
class PrivateRuntimeFolder {
public:
    PrivateRuntimeFolder()
    {
        if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
            return;
        if (m_folder.emplace().isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_folder->path()));
    }

    PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
    PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;

private:
    std::optional<QTemporaryDir> m_folder;
};

} // namespace testsupport
