/*
 * Lays an unpainted button over the home bottle and gives assistive technologies its value. The
 * change signals of the picker and of the allowance both lead to follow(), which hands the
 * bottle's frame to the picker while that is closed, then places, shows or hides the button by
 * what the picker holds. A click measures once more before opening, because the picker refuses to
 * open without a frame of positive width.
 */
#include "Screens/NoltFlavorPicker/HomeBottleButton.h"

#include "Core/Accounts/FreeSips.h"
#include "Screens/NoltFlavorPicker/NoltFlavorPicker.h"
#include "Views/Controls/AccessibleFactoryTargets.h"

#include <QAccessibleWidget>

namespace vosk {
namespace {

// The bottle's voice: what it is, and as its value the flavour in use and the allowance left.
class HomeBottleButtonAccessible final : public QAccessibleWidget {
public:
    explicit HomeBottleButtonAccessible(HomeBottleButton* button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
        addControllingSignal(QStringLiteral("clicked(bool)"));
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return static_cast<const HomeBottleButton*>(widget())->valueText();
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& name) override
    {
        if (name == pressAction())
            static_cast<HomeBottleButton*>(widget())->click();
    }
};

QAccessibleInterface* accessibleBottleButton(const QString& className, QObject* object)
{
    if (auto* button = askedAboutClass<HomeBottleButton>(className, object))
        return new HomeBottleButtonAccessible(button);
    return nullptr;
}

} // namespace

HomeBottleButton::HomeBottleButton(NoltFlavorPicker& picker, FreeSips& sips, BottleFrame bottleFrame, QWidget* parent)
    : QAbstractButton(parent)
    , m_picker(picker)
    , m_sips(sips)
    , m_bottleFrame(std::move(bottleFrame))
{
    // A local static runs its initialiser once, so later buttons don't install the factory again.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleBottleButton);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setAccessibleName(tr("Nolt Flavor"));
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, &HomeBottleButton::openPicker);
    connect(&m_picker, &NoltFlavorPicker::changed, this, &HomeBottleButton::follow);
    connect(&m_sips, &FreeSips::balanceChanged, this, &HomeBottleButton::follow);
    // The signals report later changes only, so the first placement is made here.
    follow();
}

QString HomeBottleButton::valueText() const
{
    const QString name = NoltFlavors::displayName(m_picker.flavor());
    // The percentage is left out both when no balance is held and when the balance gives none.
    if (const auto& balance = m_sips.balance()) {
        if (const std::optional<int> percent = balance->percentLeft())
            return name + QStringLiteral(", ") + QString::number(*percent) + tr("% of the daily allowance left");
    }
    return name;
}

void HomeBottleButton::follow()
{
    // A new frame makes the picker emit changed, which enters this method again; the nested call
    // measures the same frame, the picker ignores it, and the recursion ends there.
    if (m_picker.phase() == NoltFlavorPicker::Phase::closed)
        m_picker.noteHomeBottleFrame(m_bottleFrame());
    const QRectF frame = m_picker.homeBottleFrame();
    const bool shown = frame.width() > 0 && !m_picker.isPresented();
    if (parentWidget()) {
        // 12 points wider on each side and 10 taller at the top and bottom than the bottle.
        const QPointF topLeft = parentWidget()->mapFromGlobal(frame.topLeft()) - QPointF(12, 10);
        // toAlignedRect rounds outwards: a 40.5 by 100 bottle at (100, 50) in the parent gives
        // 64.5 by 120 at (88, 40), which becomes 65 by 120.
        setGeometry(QRectF(topLeft, frame.size() + QSizeF(24, 20)).toAlignedRect());
    }
    setVisible(shown);
    if (shown)
        raise();
}

void HomeBottleButton::openPicker()
{
    follow();
    m_picker.open();
}

// QAbstractButton leaves paintEvent pure virtual, so drawing nothing still needs this empty body.
void HomeBottleButton::paintEvent(QPaintEvent*)
{
}

} // namespace vosk
