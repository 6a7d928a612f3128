#pragma once

#include "Views/Style/NoltFlavor.h"

#include <QDateTime>
#include <QWidget>

#include <functional>

namespace vosk {

class FreeSips;
class HomeAllowanceNote;
class HomeAllowanceRow;
class HomeGreetingCover;
class NoltTint;
class VoskBottleNoltView;

// The bottle layer of the home greeting: the mascot's bottle filled to the
// share of today's allowance left, standing where the greeting layout puts
// it above the words, shrinking to 70 % and rising towards `riseTo` as the
// list covers the greeting, with the allowance line beside its foot. It
// takes no clicks; the allowance button catches taps on the line. Main
// thread.
class HomeGreetingBottle : public QWidget {
    Q_OBJECT

public:
    static constexpr double rowGap = 10;

    HomeGreetingBottle(HomeGreetingCover& cover, HomeAllowanceNote& note, FreeSips& sips, NoltTint& tint,
                       std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); },
                       QWidget* parent = nullptr);

    void setRiseTo(double riseTo);
    // Hides the bottle while the flavour picker shows it elsewhere.
    void setBottleHidden(bool hidden);
    VoskBottleNoltView* bottle() const { return m_bottle; }
    HomeAllowanceRow* allowanceRow() const { return m_row; }

signals:
    // The bottle may stand elsewhere on screen.
    void bottleMoved();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void followBalance();
    void showFlavor(NoltFlavor flavor);
    void layOut();

    HomeGreetingCover& m_cover;
    FreeSips& m_sips;
    NoltTint& m_tint;
    double m_riseTo = 0;
    VoskBottleNoltView* m_bottle;
    bool m_hasPoured = false;
    HomeAllowanceRow* m_row;
};

} // namespace vosk
