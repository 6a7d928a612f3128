/*
 * Wraps a QTemporaryDir and resolves every relative path against its canonical path, fixed at
 * construction. Setup, reading and writing throw on failure, so a test stops at the cause; the
 * destructor records a test failure instead.
 */
#include "TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <stdexcept>

namespace testsupport {

TemporaryFolder::TemporaryFolder()
{
    if (!m_folder.isValid())
        throw std::runtime_error("could not make a temporary folder");
    // canonicalFilePath() is empty for a path that does not exist, so this comes after the
    // validity check.
    m_path = QFileInfo(m_folder.path()).canonicalFilePath();
}

TemporaryFolder::~TemporaryFolder()
{
    // Leaves the explicit remove() below as the only attempt, whose result can be reported.
    m_folder.setAutoRemove(false);
    if (!m_folder.remove())
        ADD_FAILURE() << "the temporary folder " << m_folder.path().toStdString() << " could not be removed";
}

QString TemporaryFolder::filePath(const QString& relativePath) const
{
    return m_path + u'/' + relativePath;
}

QString TemporaryFolder::writeFile(const QString& relativePath, const QByteArray& contents) const
{
    const QString target = filePath(relativePath);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile file(target);
    // A failed mkpath() shows up here as a failed open, and a short write throws too.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) != contents.size())
        throw std::runtime_error("could not write " + target.toStdString());
    return target;
}

QString TemporaryFolder::makeFolder(const QString& relativePath) const
{
    const QString target = filePath(relativePath);
    if (!QDir().mkpath(target))
        throw std::runtime_error("could not make " + target.toStdString());
    return target;
}

QByteArray TemporaryFolder::readFile(const QString& relativePath) const
{
    QFile file(filePath(relativePath));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("could not read " + relativePath.toStdString());
    return file.readAll();
}

bool TemporaryFolder::exists(const QString& relativePath) const
{
    return QFileInfo::exists(filePath(relativePath));
}

} // namespace testsupport
