#pragma once

#include "Foundation/UserFacingError.h"

namespace duzudevi {

// A JSON text or value that does not have the expected form. The key path
// ("checkpoint.pendingFormCards[2].id") says where reading stopped.
class JsonDecodeError : public UserFacingError {
public:
    JsonDecodeError(QString keyPath, QString problem);

    const QString& keyPath() const { return m_keyPath; }
    const QString& problem() const { return m_problem; }

private:
    QString m_keyPath;
    QString m_problem;
};

} // namespace duzudevi
