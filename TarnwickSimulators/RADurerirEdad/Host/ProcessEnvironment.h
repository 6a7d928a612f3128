#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace radureriredad::ProcessEnvironment {

// This process's environment is written while other threads start children
// from it; one lock orders every write and every read.
void setVariable(const QString& name, const QString& value);
QProcessEnvironment snapshot();

} // namespace radureriredad::ProcessEnvironment
