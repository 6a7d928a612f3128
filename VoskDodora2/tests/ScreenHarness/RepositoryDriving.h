#pragma once

#include "GitCommandLine.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// Repositories made and read with the git command line for the screen
// tests of the git screens.
namespace vosk::screens {

// The git command line in the folder as a fixed author; its output, trimmed.
inline QString git(const QString& folder, const QStringList& arguments)
{
    const QStringList author{"-c", "user.name=Screen Person", "-c", "user.email=screen@example.com"};
    return testsupport::gitOutput(QStringList{"-C", folder} + author + arguments).trimmed();
}

// The file with exactly these bytes.
inline void writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

} // namespace vosk::screens
