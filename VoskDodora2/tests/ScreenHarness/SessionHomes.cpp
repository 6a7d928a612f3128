/*
 * Keeps the sessions' home folders in one process-wide list, so they outlast the sessions that use
 * them, and clears them together at the end.
 */
#include "ScreenHarness/SessionHomes.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <list>

namespace vosk::screens::SessionHomes {

namespace {

// A list: the references make() hands out stay valid as homes are added.
std::list<testsupport::TemporaryFolder>& homes()
{
    static std::list<testsupport::TemporaryFolder> made;
    return made;
}

} // namespace

const testsupport::TemporaryFolder& make()
{
    return homes().emplace_back();
}

bool removeAll()
{
    if (QCoreApplication::instance()) {
        std::fprintf(stderr, "[screen tests] the session homes were to be removed while the application object still exists\n");
        return false;
    }
    // The paths are copied first because clear() destroys the folder objects, and the disk is then
    // checked for what remains. With no homes made the result is true.
    QStringList paths;
    for (const testsupport::TemporaryFolder& home : homes())
        paths.append(home.path());
    homes().clear();
    bool allRemoved = true;
    for (const QString& path : paths) {
        if (QFileInfo::exists(path)) {
            std::fprintf(stderr, "[screen tests] a session's home could not be removed: %s\n", qPrintable(path));
            allRemoved = false;
        }
    }
    return allRemoved;
}

} // namespace vosk::screens::SessionHomes
