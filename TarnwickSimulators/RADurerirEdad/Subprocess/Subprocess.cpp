/*
 * Works out what a child process is given as its environment and how it is named in messages. The
 * service's own variables are read as "NAME=value" entries, turned into a map, and then serve as
 * the base that resolved() filters, replaces or passes on.
 */
#include "RADurerirEdad/Subprocess/Subprocess.h"

#include "RADurerirEdad/Host/ProcessEnvironment.h"

#include <QProcessEnvironment>

namespace radureriredad {

EnvironmentMap SubprocessEnvironment::resolved(const EnvironmentMap& base) const
{
    if (kind == Kind::exact)
        return entries;
    if (kind == Kind::inherit)
        return base;
    EnvironmentMap result;
    // A name missing from the base is left out, not set to an empty value.
    for (const char* name : {"DEVELOPER_DIR", "HOME", "PATH"}) {
        const auto found = base.find(QString::fromLatin1(name));
        if (found != base.end())
            result.insert(*found);
    }
    // Entries go in last and by assignment, so an added PATH replaces the one kept from the base.
    if (kind == Kind::additions) {
        for (const auto& [name, value] : entries)
            result[name] = value;
    }
    return result;
}

QString Subprocess::displayName() const
{
    const qsizetype slash = executable.lastIndexOf(u'/');
    // "/usr/bin/env" gives "env"; a path ending in a slash gives an empty name.
    return slash < 0 ? executable : executable.mid(slash + 1);
}

EnvironmentMap environmentFromEntries(const QStringList& entries)
{
    EnvironmentMap environment;
    for (const QString& entry : entries) {
        const qsizetype equals = entry.indexOf(u'=');
        // Entries without "=" or with nothing before it are skipped, while "A=" is kept with an
        // empty value. emplace leaves an existing key alone, so the first of two equal names wins.
        if (equals > 0)
            environment.emplace(entry.left(equals), entry.mid(equals + 1));
    }
    return environment;
}

EnvironmentMap processEnvironment()
{
    return environmentFromEntries(ProcessEnvironment::snapshot().toStringList());
}

} // namespace radureriredad
