#pragma once

#include "Settings/UserDefaults.h"
#include "TemporaryFolder.h"

#include <memory>

namespace testsupport {

// Installs user defaults over a file in a temporary folder as the shared
// instance for one test, and drops them afterwards.
class ScopedUserDefaults {
public:
    ScopedUserDefaults()
        : m_defaults(std::make_shared<duzudevi::UserDefaults>(m_folder.filePath(QStringLiteral("Tarnwick.json"))))
    {
        duzudevi::UserDefaults::setSharedForTesting(m_defaults);
    }

    ~ScopedUserDefaults() { duzudevi::UserDefaults::setSharedForTesting(nullptr); }

    ScopedUserDefaults(const ScopedUserDefaults&) = delete;
    ScopedUserDefaults& operator=(const ScopedUserDefaults&) = delete;

    duzudevi::UserDefaults& operator*() const { return *m_defaults; }
    duzudevi::UserDefaults* operator->() const { return m_defaults.get(); }

private:
    TemporaryFolder m_folder;
    std::shared_ptr<duzudevi::UserDefaults> m_defaults;
};

} // namespace testsupport
