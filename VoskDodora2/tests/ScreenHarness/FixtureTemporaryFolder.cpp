#include "ScreenHarness/FixtureTemporaryFolder.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

#include <sys/stat.h>

namespace vosk::screens {

// A short name: the folders and sockets of the fixture's process lie in it.
FixtureTemporaryFolder::FixtureTemporaryFolder()
    : m_folder(QDir::tempPath() + QStringLiteral("/sf-XXXXXX"))
{
    if (!m_folder.isValid() || ::chmod(QFile::encodeName(m_folder.path()).constData(), 01777) != 0)
        throw std::runtime_error("could not make a fixture's temporary folder");
}

void FixtureTemporaryFolder::setFor(QProcessEnvironment& environment) const
{
    environment.insert(QStringLiteral("TMPDIR"), m_folder.path());
}

QStringList FixtureTemporaryFolder::leftovers() const
{
    return QDir(m_folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace vosk::screens
