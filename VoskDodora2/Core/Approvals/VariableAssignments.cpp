/*
 * Puts variables into one line of text, relying on the map's order for the order of names.
 */
#include "Core/Approvals/VariableAssignments.h"

#include "Json/JsonText.h"

#include <QStringList>

namespace vosk::VariableAssignments {

QString quoted(const QString& text)
{
    // A quote inside the text is escaped, so the value `1" B="2` of A stays one assignment,
    // `A="1\" B=\"2"`, and does not read as two.
    return QString::fromUtf8(duzudevi::JsonText::compact(duzudevi::Json(text.toStdString())));
}

QString text(const QMap<QString, QString>& variables)
{
    QStringList assignments;
    for (auto variable = variables.cbegin(); variable != variables.cend(); ++variable)
        assignments.append(variable.key() + u'=' + quoted(variable.value()));
    return assignments.join(u' ');
}

QString names(const QMap<QString, QString>& variables)
{
    return variables.keys().join(QStringLiteral(", "));
}

QString unshown(const QStringList& names)
{
    QStringList assignments;
    for (const QString& name : names)
        assignments.append(name + QStringLiteral("=\u2026"));
    return assignments.join(u' ');
}

} // namespace vosk::VariableAssignments
