#include "Screens/NoltFlavorPicker/HomeBottleButton.h"

#include "Core/Accounts/FreeSips.h"
#include "Screens/NoltFlavorPicker/NoltFlavorPicker.h"

namespace vosk {

HomeBottleButton::HomeBottleButton(NoltFlavorPicker& picker, FreeSips& sips, BottleFrame bottleFrame, QWidget* parent)
    : QAbstractButton(parent)
    , m_picker(picker)
    , m_sips(sips)
    , m_bottleFrame(std::move(bottleFrame))
{
    setAccessibleName(tr("Nolt Flavor"));
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, &HomeBottleButton::openPicker);
    connect(&m_picker, &NoltFlavorPicker::changed, this, &HomeBottleButton::follow);
    connect(&m_sips, &FreeSips::balanceChanged, this, &HomeBottleButton::follow);
    follow();
}

QString HomeBottleButton::valueText() const
{
    const QString name = NoltFlavors::displayName(m_picker.flavor());
    if (const auto& balance = m_sips.balance()) {
        if (const std::optional<int> percent = balance->percentLeft())
            return name + QStringLiteral(", ") + QString::number(*percent) + tr("% of the daily allowance left");
    }
    return name;
}

void HomeBottleButton::follow()
{
    if (m_picker.phase() == NoltFlavorPicker::Phase::closed)
        m_picker.noteHomeBottleFrame(m_bottleFrame());
    const QRectF frame = m_picker.homeBottleFrame();
    const bool shown = frame.width() > 0 && !m_picker.isPresented();
    if (parentWidget()) {
        // 12 points wider on each side and 10 taller at the top and bottom than the bottle.
        const QPointF topLeft = parentWidget()->mapFromGlobal(frame.topLeft()) - QPointF(12, 10);
        setGeometry(QRectF(topLeft, frame.size() + QSizeF(24, 20)).toAlignedRect());
    }
    setVisible(shown);
    if (shown)
        raise();
    setAccessibleDescription(valueText());
}

void HomeBottleButton::openPicker()
{
    follow();
    m_picker.open();
}

void HomeBottleButton::paintEvent(QPaintEvent*)
{
}

} // namespace vosk
