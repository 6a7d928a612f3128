#pragma once

#include "TemporaryFolder.h"

#include <QString>
#include <QStringList>

namespace testsupport {

// Runs the git command line for test set-ups; throws when git fails.
void runGit(const QStringList& arguments);
// The same, giving back what git wrote to its standard output.
QString gitOutput(const QStringList& arguments);

// Makes the folder (with missing parents) and a fresh repository in it;
// returns the folder's path.
QString initRepository(const TemporaryFolder& folder, const QString& relativePath);

} // namespace testsupport
