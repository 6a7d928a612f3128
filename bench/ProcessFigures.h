#pragma once

// What /proc tells of a process: the clock ticks it spent, what it
// holds resident, and the processes below it.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <optional>

#include <unistd.h>

namespace processfigures {

// A figure of /proc/PID/status in kB ("VmRSS:"); none once the process is gone.
inline std::optional<long> statusKilobytes(qint64 pid, const char* field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLong();
    }
    return std::nullopt;
}

// The fields of /proc/PID/stat after the command's name (the state first).
inline QList<QByteArray> statFields(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2).split(' ');
}

// The clock ticks the process spent, in user and system mode (all its threads).
inline std::optional<long> cpuTicks(qint64 pid)
{
    const QList<QByteArray> fields = statFields(pid);
    if (fields.size() < 13)
        return std::nullopt;
    return fields[11].toLong() + fields[12].toLong();
}

// Every process below the given one (the web engine's helpers, a launcher's program).
inline QList<qint64> descendantsOf(qint64 root)
{
    QList<qint64> found{root};
    bool grew = true;
    while (grew) {
        grew = false;
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool isNumber = false;
            const qint64 pid = entry.toLongLong(&isNumber);
            if (!isNumber || found.contains(pid))
                continue;
            const QList<QByteArray> fields = statFields(pid);
            if (fields.size() > 1 && found.contains(fields[1].toLongLong())) {
                found.append(pid);
                grew = true;
            }
        }
    }
    found.removeFirst();
    return found;
}

// The proportional set size of one process; none when its memory map cannot
// be read.
inline std::optional<double> proportionalMegabytes(qint64 pid)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : rollup.readAll().split('\n')) {
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return std::nullopt;
}

// This program and every process below it.
inline QList<qint64> thisProcessTree()
{
    return QList<qint64>{getpid()} + descendantsOf(getpid());
}

// The proportional set size of this program's whole tree; none when a
// process's map cannot be read, since a process left out would make the sum
// a lie.
inline std::optional<double> treeProportionalMegabytes()
{
    double total = 0;
    for (const qint64 pid : thisProcessTree()) {
        const std::optional<double> megabytes = proportionalMegabytes(pid);
        if (!megabytes)
            return std::nullopt;
        total += *megabytes;
    }
    return total;
}

} // namespace processfigures
