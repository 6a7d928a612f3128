/*
 * Builds one button per item inside a fixed-size child widget, paints the glass and the selection
 * mark behind the buttons there, and turns clicks into selection changes. m_mark is the rectangle
 * that gets painted: placeMark sets it outright, while tap lets the spring animation write it step
 * by step. Both read the tab's frame from its button, so the buttons must stand in place first. A
 * selection set by the caller emits nothing; a click on another tab does.
 */
#include "Views/Controls/MacTabBar.h"

#include "Views/Animation/SpringAnimation.h"
#include "Views/Style/ColorScheme.h"
#include "Views/Style/GlassPanel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace vosk {
namespace {

constexpr double markOpacity = 0.09;

} // namespace

// The glass capsule of the tabs, with the selection mark on it under the
// tab buttons.
class MacTabGroup final : public QWidget {
public:
    explicit MacTabGroup(MacTabBar* bar)
        : QWidget(bar)
        , m_bar(bar)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_bar->paintGroup(painter);
    }

private:
    MacTabBar* m_bar;
};

MacTabBar::MacTabBar(QList<Item> items, HomeTab selection, QWidget* newChat, QWidget* parent)
    : QWidget(parent)
    , m_items(std::move(items))
    , m_selection(selection)
    , m_group(new MacTabGroup(this))
    , m_newChat(newChat)
    , m_markSlide(new SpringAnimation(markSpringResponse, markSpringDamping, this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(sideInset, 0, sideInset, bottomInset);
    row->setSpacing(0);
    row->addWidget(m_group, 0, Qt::AlignVCenter);
    row->addSpacing(minimumGap);
    row->addStretch();
    if (newChat)
        row->addWidget(newChat, 0, Qt::AlignVCenter);
    // The row's bottom margin is part of the height: 48 for the capsule and 10 below it make 58.
    setFixedHeight(barHeight + bottomInset);

    // Each step of the slide lands here. The group is repainted and not the bar, since the mark is
    // drawn by the group's paint event.
    connect(m_markSlide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_mark = value.toRectF();
        m_group->update();
    });
    rebuildTabs();
    placeMark();
}

void MacTabBar::setItems(QList<Item> items)
{
    const auto tabsOf = [](const QList<Item>& list) {
        QList<HomeTab> tabs;
        for (const Item& item : list)
            tabs.append(item.tab);
        return tabs;
    };
    // The same tabs in the same order mean that m_buttons still matches the items one to one, so
    // titles, symbols and badges change in place and a running slide goes on. A tab added, removed
    // or moved leads to a rebuild.
    const bool sameTabs = tabsOf(items) == tabsOf(m_items);
    m_items = std::move(items);
    if (sameTabs) {
        for (qsizetype index = 0; index < m_items.size(); ++index)
            m_buttons[index]->setItem(m_items[index]);
        return;
    }
    // Stopped first, or the next animation step would overwrite the mark that placeMark sets for
    // the new buttons.
    m_markSlide->stop();
    rebuildTabs();
    placeMark();
}

void MacTabBar::setSelection(HomeTab selection)
{
    m_markSlide->stop();
    m_selection = selection;
    placeMark();
}

MacTabButton* MacTabBar::tabButton(HomeTab tab) const
{
    for (MacTabButton* button : m_buttons) {
        if (button->item().tab == tab)
            return button;
    }
    return nullptr;
}

// Places the buttons by hand, without a layout. Three tabs stand at x = 4, 80 and 156, which
// leaves x at 232 and makes the group 236 wide.
void MacTabBar::rebuildTabs()
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    int x = groupInset;
    for (const Item& item : std::as_const(m_items)) {
        auto* button = new MacTabButton(item, m_group);
        button->move(x, groupInset);
        // A child added to a parent already on screen stays hidden until it is shown, as happens
        // when setItems rebuilds.
        button->show();
        x += MacTabButton::tabWidth;
        const HomeTab tab = item.tab;
        connect(button, &QAbstractButton::clicked, this, [this, tab] { tap(tab); });
        // The glass answers a press.
        connect(button, &QAbstractButton::pressed, m_group, qOverload<>(&QWidget::update));
        connect(button, &QAbstractButton::released, m_group, qOverload<>(&QWidget::update));
        m_buttons.append(button);
    }
    m_group->setFixedSize(x + groupInset, barHeight);
}

std::optional<QRectF> MacTabBar::frameOf(HomeTab tab) const
{
    // The button is a child of the group, so its geometry is already in the coordinates paintGroup
    // draws in.
    if (const MacTabButton* button = tabButton(tab))
        return QRectF(button->geometry());
    return std::nullopt;
}

void MacTabBar::placeMark()
{
    m_mark = frameOf(m_selection);
    for (MacTabButton* button : std::as_const(m_buttons))
        button->setSelected(button->item().tab == m_selection);
    m_group->update();
}

// Tapping the selected tab selects it again, which changes nothing. A mark
// in motion slides on from where it is.
void MacTabBar::tap(HomeTab tab)
{
    if (tab == m_selection)
        return;
    const std::optional<QRectF> from = m_mark;
    m_selection = tab;
    for (MacTabButton* button : std::as_const(m_buttons))
        button->setSelected(button->item().tab == tab);
    const std::optional<QRectF> to = frameOf(tab);
    m_markSlide->stop();
    // A slide needs both ends. When the old selection had no button there is no start, and the
    // mark appears at its new place at once.
    if (from && to) {
        m_markSlide->setStartValue(*from);
        m_markSlide->setEndValue(*to);
        m_markSlide->start();
    } else {
        m_mark = to;
        m_group->update();
    }
    // Sent last, so that a listener already finds the new selection and the buttons updated.
    emit selectionChanged(tab);
}

void MacTabBar::paintGroup(QPainter& painter)
{
    bool isPressed = false;
    for (const MacTabButton* button : std::as_const(m_buttons))
        isPressed = isPressed || button->isDown();
    const QRectF glass = QRectF(m_group->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    GlassPanel::paint(painter, GlassPanel::capsule(glass), colorSchemeOf(palette()), isPressed);
    if (m_mark) {
        // The text colour follows the palette, and its low opacity lets the glass show through.
        QColor mark = palette().color(QPalette::WindowText);
        mark.setAlphaF(markOpacity);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(GlassPanel::capsule(*m_mark), mark);
    }
}

} // namespace vosk
