#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// Environment variables as a person reads them in a question or a grant:
// NAME="value", each value in JSON's quotes and escapes, so that no value
// passes for another variable or breaks the line.
namespace vosk::VariableAssignments {

// The text in JSON's quotes.
QString quoted(const QString& text);
// `NODE_ENV="production" API="http://localhost:4000"`, in name order.
QString text(const QMap<QString, QString>& variables);
// `NODE_ENV, API`, in name order: for places that keep what they show, as a
// value may hold a token.
QString names(const QMap<QString, QString>& variables);
// `NODE_ENV=… API=…`, in the order given: set, their values kept out of sight.
QString unshown(const QStringList& names);

} // namespace vosk::VariableAssignments
