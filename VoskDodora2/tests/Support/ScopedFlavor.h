#pragma once

#include "Views/Style/NoltTint.h"

namespace vosk::testing {

// Sets the app's flavour for one test and puts the old one back.
class ScopedFlavor {
public:
    explicit ScopedFlavor(NoltFlavor flavor)
        : m_saved(NoltTint::shared().flavor())
    {
        NoltTint::shared().setFlavor(flavor);
    }
    ~ScopedFlavor() { NoltTint::shared().setFlavor(m_saved); }

    ScopedFlavor(const ScopedFlavor&) = delete;
    ScopedFlavor& operator=(const ScopedFlavor&) = delete;

private:
    NoltFlavor m_saved;
};

} // namespace vosk::testing
