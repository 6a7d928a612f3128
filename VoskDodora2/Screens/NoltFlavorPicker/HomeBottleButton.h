#pragma once

#include <QAbstractButton>

#include <functional>

namespace vosk {

class FreeSips;
class NoltFlavorPicker;

// The invisible control over the home screen's bottle: a click opens the
// flavour picker, and it tells assistive technologies which flavour is in
// use and how much of the daily allowance is left. It takes clicks only
// while the bottle's place is known and the picker is not presented. Main
// thread.
class HomeBottleButton final : public QAbstractButton {
    Q_OBJECT

public:
    // Where the home bottle stands, in global coordinates.
    using BottleFrame = std::function<QRectF()>;

    HomeBottleButton(NoltFlavorPicker& picker, FreeSips& sips, BottleFrame bottleFrame, QWidget* parent);

    // "<flavour>, N% of the daily allowance left", or the name alone.
    QString valueText() const;
    // Takes the bottle's place again after it or the screen moved.
    void follow();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openPicker();

    NoltFlavorPicker& m_picker;
    FreeSips& m_sips;
    BottleFrame m_bottleFrame;
};

} // namespace vosk
