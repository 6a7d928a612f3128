#pragma once

// The memory of this program and every process under it (the web engine's
// zygotes, renderers and utility processes), from /proc.

#include <QFile>
#include <QString>

#include <optional>
#include <vector>

#include <unistd.h>

namespace processtree {

// The process and everything it started, as ids.
inline std::vector<qint64> processTree(qint64 root)
{
    std::vector<qint64> tree{root};
    for (size_t index = 0; index < tree.size(); ++index) {
        QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(tree[index]));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& child : children.readAll().split(' '))
            if (!child.trimmed().isEmpty())
                tree.push_back(child.trimmed().toLongLong());
    }
    return tree;
}

// None when the process's memory map cannot be read.
inline std::optional<double> proportionalMegabytes(qint64 process)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(process));
    if (!rollup.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : rollup.readAll().split('\n')) {
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return std::nullopt;
}

// The proportional set size of this program's whole tree; none when a
// process's map cannot be read, since a process left out would make the sum
// a lie.
inline std::optional<double> treeProportionalMegabytes()
{
    double total = 0;
    for (const qint64 process : processTree(getpid())) {
        const std::optional<double> megabytes = proportionalMegabytes(process);
        if (!megabytes)
            return std::nullopt;
        total += *megabytes;
    }
    return total;
}

} // namespace processtree
