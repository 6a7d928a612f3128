#pragma once

#include <QString>
#include <QTemporaryDir>

#include <optional>

namespace simtest {

// A temporary folder for what must keep one place from the first test that
// uses it to the last: made on first use, removed by the program's main
// after the last test. Touched on the main thread only.
class ProgramTemporaryFolder {
public:
    static QString path()
    {
        std::optional<QTemporaryDir>& folder = held();
        if (!folder)
            folder.emplace();
        return folder->path();
    }

    static void remove() { held().reset(); }

private:
    static std::optional<QTemporaryDir>& held()
    {
        static std::optional<QTemporaryDir> folder;
        return folder;
    }
};

} // namespace simtest
