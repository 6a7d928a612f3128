#pragma once

#include "Views/Style/NoltFlavor.h"

#include <QColor>
#include <QObject>

class QPalette;

namespace vosk {

// The app's theme: the flavour whose accent colours prominent controls.
// Read once from the stored choice when first used; later only an
// assignment changes it. Main thread.
class NoltTint : public QObject {
    Q_OBJECT

public:
    static NoltTint& shared();
    explicit NoltTint(NoltFlavor flavor, QObject* parent = nullptr);

    NoltFlavor flavor() const { return m_flavor; }
    // Tells observers only of a different flavour.
    void setFlavor(NoltFlavor flavor);
    // The accent of the flavour for the palette's scheme; classic, which has
    // none, takes the palette's own highlight.
    QColor tintColor(const QPalette& palette) const;

signals:
    void flavorChanged(NoltFlavor flavor);

private:
    NoltFlavor m_flavor;
};

} // namespace vosk
