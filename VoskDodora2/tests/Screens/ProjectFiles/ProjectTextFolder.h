#pragma once

#include "Foundation/Paths.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vosk::testing {

// A project folder in a temporary folder, with a folder beside it that lies
// outside the project, for the text file page's tests.
struct ProjectTextFolder {
    ProjectTextFolder()
    {
        root = *duzudevi::Paths::canonical(temporary.path()) + "/project";
        outside = *duzudevi::Paths::canonical(temporary.path()) + "/outside";
        QDir().mkpath(root);
        QDir().mkpath(outside);
    }

    // The file at a path below the root with exactly these bytes; its path.
    QString write(const QString& name, const QByteArray& bytes) const
    {
        const QString path = root + "/" + name;
        writeBytes(path, bytes);
        return path;
    }

    static void writeBytes(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write(bytes);
    }

    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    QTemporaryDir temporary;
    QString root;
    QString outside;
};

} // namespace vosk::testing
