#include "Core/LocalRuns/LaunchVariables.h"

#include "Core/Approvals/VariableAssignments.h"
#include "Core/Shell/LoaderVariables.h"

#include <QRegularExpression>

namespace vosk {

namespace {

// A name the shell can hold: letters, digits and underscores, not starting
// with a digit. bwrap could not set one with "=" at all.
bool isVariableName(const QString& name)
{
    static const QRegularExpression portable(QStringLiteral("\\A[A-Za-z_][A-Za-z0-9_]*\\z"));
    return portable.match(name).hasMatch();
}

// PORT the run sets only where it declares a port (RunLaunch::commandVariables):
// otherwise the launch file's own is the server's.
bool isSetByTheRun(const QString& name)
{
    return name == QLatin1String("BROWSER");
}

// "A", "A and B", "A, B and C".
QString listed(QStringList items)
{
    if (items.size() < 2)
        return items.join(QString());
    const QString last = items.takeLast();
    return items.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

} // namespace

LaunchVariables LaunchVariables::of(const QMap<QString, QString>& written)
{
    LaunchVariables variables;
    for (auto variable = written.cbegin(); variable != written.cend(); ++variable) {
        const QString& name = variable.key();
        if (!isVariableName(name))
            variables.notNames.append(VariableAssignments::quoted(name));
        else if (ShellSessions::isLoaderVariable(name))
            variables.loaderVariables.append(name);
        else if (!isSetByTheRun(name))
            variables.passed.insert(name, variable.value());
    }
    return variables;
}

QString LaunchVariables::leftOutNote() const
{
    QString note;
    if (!loaderVariables.isEmpty()) {
        note += QStringLiteral("Tarnwick left ") + listed(loaderVariables)
            + QStringLiteral(" out of the run: the dynamic loader and the C library load code and files from such "
                             "variables, so a launch file may not set them.\n");
    }
    if (!notNames.isEmpty()) {
        note += QStringLiteral("Tarnwick left ") + listed(notNames)
            + QStringLiteral(" out of the run: a variable's name is letters, digits and underscores, not starting "
                             "with a digit.\n");
    }
    return note;
}

} // namespace vosk
