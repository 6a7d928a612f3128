/*
 * Gives tests a temporary project folder with a sibling folder outside it, along with helpers that
 * write files, read them back and encode text as UTF-16.
 */
#pragma once

#include "Foundation/Paths.h"

#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vosk::project_text_folders {

// Returns nothing because the fatal assertions need a void function. They end this helper only,
// not the calling test.
inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(duzudevi::Paths::parent(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    // The marker text keeps a file that can't be opened from passing for an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

// The text's UTF-16 code units in the byte order, without a mark.
inline QByteArray utf16Bytes(const QString& text, QDataStream::ByteOrder order)
{
    QByteArray bytes;
    for (const QChar unit : text) {
        // "A" is 0x0041, so high is 00 and low is 41: little endian writes 41 00, big endian 00
        // 41.
        const char high = char(unit.unicode() >> 8);
        const char low = char(unit.unicode() & 0xFF);
        bytes.append(order == QDataStream::LittleEndian ? low : high);
        bytes.append(order == QDataStream::LittleEndian ? high : low);
    }
    return bytes;
}

// A project folder and, beside it, a folder outside it holding a secret.
struct ProjectTextFolders {
    ProjectTextFolders()
    {
        base = *duzudevi::Paths::canonical(temporary.path());
        root = base + "/project";
        outside = base + "/outside";
        QDir().mkpath(root);
        // Also creates the outside folder, through the mkpath in writeFile.
        writeFile(secret(), "outside secret\n");
    }

    QString file(const QString& relative) const { return root + '/' + relative; }
    QString secret() const { return outside + "/secret.txt"; }

    QTemporaryDir temporary;
    QString base;
    QString root;
    QString outside;
};

} // namespace vosk::project_text_folders
