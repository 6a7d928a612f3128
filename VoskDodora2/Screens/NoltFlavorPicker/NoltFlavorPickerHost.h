#pragma once

#include "Screens/NoltFlavorPicker/NoltFlavorPickerOverlay.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace vosk {

class FreeSips;
class NoltFlavorPicker;


// Lays the picker's overlay over all of a screen's content while the picker
// is presented, made anew for each presentation with the screen behind it
// as its frosted backdrop, and drops it when the dish has gone. Main thread.
class NoltFlavorPickerHost final : public QObject {
    Q_OBJECT

public:
    NoltFlavorPickerHost(NoltFlavorPicker& picker, FreeSips& sips, QWidget* content);

    NoltFlavorPickerOverlay* overlay() const { return m_overlay; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();

    NoltFlavorPicker& m_picker;
    FreeSips& m_sips;
    QWidget* m_content;
    QPointer<NoltFlavorPickerOverlay> m_overlay;
};

} // namespace vosk
