#pragma once

// What the benchmarks that make git repositories share: the git command line
// (which only benchmarks and tests use), files written whole, and the data
// command of `git fast-import`'s stream.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace benchgit {

// Runs git with the arguments, fed the input when there is one; its standard
// output. Throws when git fails.
inline QByteArray run(const QStringList& arguments, const QByteArray& input = {})
{
    QProcess git;
    git.start(QStringLiteral("git"), arguments);
    if (!input.isEmpty()) {
        git.write(input);
        git.closeWriteChannel();
    }
    if (!git.waitForFinished(-1) || git.exitStatus() != QProcess::NormalExit || git.exitCode() != 0)
        throw std::runtime_error("git " + arguments.join(u' ').toStdString() + " failed: "
                                 + git.readAllStandardError().toStdString());
    return git.readAllStandardOutput();
}

// Runs git in the repository, as a fixed author.
inline QByteArray runIn(const QString& repository, const QStringList& arguments, const QByteArray& input = {})
{
    const QStringList prefix{QStringLiteral("-C"), repository, QStringLiteral("-c"), QStringLiteral("user.name=Bench"),
                             QStringLiteral("-c"), QStringLiteral("user.email=bench@example.com")};
    return run(prefix + arguments, input);
}

inline void writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) != contents.size())
        throw std::runtime_error("could not write " + path.toStdString());
}

// The bytes as one data command of a fast-import stream.
inline QByteArray fastImportData(const QByteArray& bytes)
{
    return "data " + QByteArray::number(bytes.size()) + '\n' + bytes + '\n';
}

} // namespace benchgit
