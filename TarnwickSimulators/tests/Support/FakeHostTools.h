#pragma once

#include "RADurerirEdad/Host/HostPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace simtest {

// A host root with fake tools: each script appends its arguments, one per
// line, to "<tool>.arguments" beside the root, then runs the given body.
// The root moves back when the fixture ends.
class FakeHostTools {
public:
    FakeHostTools() { radureriredad::HostPaths::setRootForTests(root()); }
    ~FakeHostTools() { radureriredad::HostPaths::setRootForTests(QString()); }

    QString root() const { return m_folder.path() + QStringLiteral("/root"); }

    void install(const QString& absolutePath, const QString& body)
    {
        const QString path = root() + absolutePath;
        QDir().mkpath(QFileInfo(path).path());
        QFile script(path);
        script.open(QIODevice::WriteOnly | QIODevice::Truncate);
        script.write("#!/bin/sh\nfor argument in \"$@\"; do printf '%s\\n' \"$argument\"; done >> '"
                     + argumentsFile(absolutePath).toUtf8() + "'\n" + body.toUtf8() + "\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    QStringList arguments(const QString& absolutePath) const
    {
        QFile file(argumentsFile(absolutePath));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        lines.removeLast();
        return lines;
    }

private:
    QString argumentsFile(const QString& absolutePath) const
    {
        return m_folder.path() + u'/' + QFileInfo(absolutePath).fileName() + QStringLiteral(".arguments");
    }

    QTemporaryDir m_folder;
};

} // namespace simtest
