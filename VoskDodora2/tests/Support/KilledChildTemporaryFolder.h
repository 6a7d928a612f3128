#pragma once

#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace vosk::tests {

// Where a child that the test kills makes its temporary files: it cannot
// remove them itself, and this folder goes with the test's object.
class KilledChildTemporaryFolder {
public:
    void setFor(QProcessEnvironment& environment) const
    {
        environment.insert(QStringLiteral("TMPDIR"), m_folder.path());
    }

private:
    QTemporaryDir m_folder;
};

} // namespace vosk::tests
