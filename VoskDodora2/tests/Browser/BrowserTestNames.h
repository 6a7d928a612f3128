#pragma once

#include "Foundation/WebAddressPolicy.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QString>

namespace vosk::testing {

// The names the browser's tests give their servers: a name in the table
// answers its addresses, any other name under .test this computer, as a
// name server would; other names go to the system's resolver.
duzudevi::WebAddressPolicy::Resolver namesUnderDotTest(QHash<QString, QList<QHostAddress>> answers = {});

// The suite's own: its names, and public addresses only while a page is held.
duzudevi::WebAddressPolicy suiteConnectionPolicy();

// For one test's life, the engine's proxy looks names up and judges
// addresses by this policy; then by the suite's own again.
class ScopedConnectionPolicy {
public:
    explicit ScopedConnectionPolicy(duzudevi::WebAddressPolicy policy);
    ~ScopedConnectionPolicy();

    ScopedConnectionPolicy(const ScopedConnectionPolicy&) = delete;
    ScopedConnectionPolicy& operator=(const ScopedConnectionPolicy&) = delete;
};

} // namespace vosk::testing
