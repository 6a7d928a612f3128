/*
 * Draws the bottle layer by joining four sources: the cover's progress, the sips balance, the
 * tint's flavor and the row's natural size. Balance, cover, row and size changes all end in
 * layOut(), which places the bottle and then the row against it. Each layout emits bottleMoved(),
 * so a listener can follow the bottle without watching the sources itself.
 */
#include "Screens/HomeGreeting/HomeGreetingBottle.h"

#include "Core/Accounts/FreeSips.h"
#include "Screens/HomeGreeting/HomeAllowanceRow.h"
#include "Screens/HomeGreeting/HomeBottleFill.h"
#include "Screens/HomeGreeting/HomeGreetingCover.h"
#include "Screens/HomeGreeting/HomeGreetingLayout.h"
#include "Views/Style/NoltTint.h"
#include "Screens/NoltBottle/NoltFlavorMotions.h"
#include "Screens/NoltBottle/NoltSloshMotion.h"
#include "Screens/NoltBottle/VoskBottleNoltView.h"

#include <QApplication>

namespace vosk {

HomeGreetingBottle::HomeGreetingBottle(HomeGreetingCover& cover, HomeAllowanceNote& note, FreeSips& sips, NoltTint& tint,
                                       std::function<QDateTime()> now, QWidget* parent)
    : QWidget(parent)
    , m_cover(cover)
    , m_sips(sips)
    , m_tint(tint)
    , m_bottle(new VoskBottleNoltView(this))
    , m_row(new HomeAllowanceRow(note, std::move(now), this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The signals report only later changes, so the flavor here and the balance at the end are
    // applied once by hand.
    showFlavor(m_tint.flavor());
    m_bottle->setLineScale(1);
    connect(&m_cover, &HomeGreetingCover::progressChanged, this, &HomeGreetingBottle::layOut);
    connect(&m_sips, &FreeSips::balanceChanged, this, &HomeGreetingBottle::followBalance);
    connect(&m_tint, &NoltTint::flavorChanged, this, &HomeGreetingBottle::showFlavor);
    connect(m_row, &HomeAllowanceRow::naturalSizeChanged, this, &HomeGreetingBottle::layOut);
    followBalance();
}

void HomeGreetingBottle::setRiseTo(double riseTo)
{
    m_riseTo = riseTo;
    layOut();
}

void HomeGreetingBottle::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void HomeGreetingBottle::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Later showings, such as a return to the home screen, keep the drink as it stands.
    if (m_hasPoured)
        return;
    // The home screen's first showing pours the drink from empty.
    m_hasPoured = true;
    m_bottle->motion()->releaseHeldEmpty();
}

// The bottle keeps its place inside this widget, but moves along with it on screen, so no new
// layout is needed, only the signal.
void HomeGreetingBottle::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    emit bottleMoved();
}

void HomeGreetingBottle::setBottleHidden(bool hidden)
{
    m_bottle->setVisible(!hidden);
    emit bottleMoved();
}

void HomeGreetingBottle::showFlavor(NoltFlavor flavor)
{
    m_bottle->setFlavor(flavor);
    m_bottle->setMotion(&NoltFlavorMotions::motion(flavor));
}

// The bottle and the row take the same balance together, so the level and the percentage agree.
void HomeGreetingBottle::followBalance()
{
    m_bottle->setLevel(homeBottleFillLevel(m_sips.balance()));
    m_row->setBalance(m_sips.balance());
    layOut();
}

void HomeGreetingBottle::layOut()
{
    const double lineHeight = HomeGreetingLayout::standardLineHeight * HomeGreetingLayout::textScale(QApplication::font());
    const HomeGreetingLayout::Frames frames =
        HomeGreetingLayout::frames(height(), m_cover.progress(), m_riseTo, lineHeight, width());
    // The bottle gets its full height here, while the shrinking under the cover comes through the
    // geometry set below.
    m_bottle->setDrawnHeight(frames.bottleHeight);
    const QRect bottle = frames.bottle.toAlignedRect();
    m_bottle->setGeometry(bottle);
    // The line starts 10 to the right of the bottle and stands on its foot.
    const QSize row = m_row->sizeHint();
    // QRect::bottom() is one less than top plus height, hence the + 1. With a bottle from y 144.5
    // to 240.5 the aligned rect ends at 241, so a row 20 high starts at 221.
    m_row->setGeometry(QRect(QPoint(int(std::lround(frames.bottle.right() + rowGap)), bottle.bottom() + 1 - row.height()), row));
    emit bottleMoved();
}

} // namespace vosk
