/*
 * Builds the capsule from a state computed out of its inputs. New inputs replace the old ones
 * whole, the state is derived again, and the badge, title and trailing button are thrown away and
 * made anew, while the main surface, slots and chevron stay. The widgets only report clicks
 * through the stored actions, of which each may be empty. Showing the bar restarts a short delay
 * that holds back the map symbol, and painting adds the glass, tint and edge beneath the children.
 */
#include "Screens/Roadmap/RoadmapStatusBar.h"

#include "Screens/Roadmap/MarqueeText.h"
#include "Screens/Roadmap/RoadmapGlyphImage.h"
#include "Screens/Roadmap/RoadmapSpinnerRing.h"
#include "Screens/Roadmap/RoadmapSurface.h"
#include "Views/Animation/FrameTicker.h"
#include "Views/Controls/ProminentButton.h"
#include "Views/Style/GlassPanel.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace vosk {
namespace {

constexpr int symbolSide = 16;
constexpr int accessoryHeight = 32;

QFont semiboldSubheadline()
{
    QFont font = TextStyles::font(TextStyle::Subheadline);
    font.setWeight(QFont::DemiBold);
    return font;
}

QLabel* symbolLabel(const QString& name, const QColor& color, int side, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(SystemSymbols::icon(name, color).pixmap(side, side));
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// Deletes the direct children at once, which also takes them out of the container's layout.
// Pointers kept to them dangle afterwards, so callers reset their members right after this. The
// loop walks a list returned by value, so deleting does not disturb it.
void clear(QWidget* container)
{
    for (QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete child;
}

} // namespace

RoadmapStatusBar::RoadmapStatusBar(Inputs inputs, Actions actions, QWidget* parent)
    : RoadmapStatusBar(std::move(inputs), std::move(actions), FrameTicker::shared(), {}, parent)
{
}

RoadmapStatusBar::RoadmapStatusBar(Inputs inputs, Actions actions, FrameTicker& ticker,
                                   DeferredWork::Schedule schedule, QWidget* parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_actions(std::move(actions))
    , m_ticker(ticker)
    , m_schedule(std::move(schedule))
{
    setMaximumWidth(maximumWidth);
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // The surface paints nothing of its own here, since the capsule is drawn by the bar's
    // paintEvent. The action is looked up at click time and may be empty.
    m_main = RoadmapSurface::make([](const QRectF& bounds) { return GlassPanel::capsule(bounds); },
                                  [](QPainter&, const QWidget&, bool) {},
                                  [this] {
                                      if (m_actions.onOpen)
                                          m_actions.onOpen();
                                  },
                                  this);
    m_badge = new QWidget(m_main);
    m_badge->setFixedSize(badgeSide, badgeSide);
    // The badge and title let mouse events through, so a click on them reaches the surface
    // beneath.
    m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_titleSlot = new QWidget(m_main);
    m_titleSlot->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A small minimum lets the title give way when the bar is narrow, instead of its text setting
    // the bar's minimum width.
    m_titleSlot->setMinimumWidth(8);
    auto* titleLayout = new QHBoxLayout(m_titleSlot);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    QFont chevronFont = TextStyles::font(TextStyle::Subheadline);
    m_chevron = symbolLabel(QStringLiteral("chevron.right"), palette().color(QPalette::WindowText),
                            QFontMetrics(chevronFont).height() * 2 / 3, m_main);
    m_chevron->setContentsMargins(0, 0, 2, 0);

    auto* mainRow = new QHBoxLayout(m_main);
    mainRow->setContentsMargins(0, 0, 0, 0);
    mainRow->setSpacing(10);
    mainRow->addWidget(m_badge);
    mainRow->addWidget(m_titleSlot, 1);
    mainRow->addWidget(m_chevron);

    auto* row = new QHBoxLayout(this);
    row->setSpacing(8);
    row->addWidget(m_main, 1);
    // Comes last because it sets margins on the bar's layout, adds to the title slot's layout and
    // touches the chevron, which must all exist by now.
    rebuild();
}

void RoadmapStatusBar::setInputs(Inputs inputs)
{
    m_inputs = std::move(inputs);
    rebuild();
}

void RoadmapStatusBar::rebuild()
{
    // The state's inputs hold the roadmap and glyphs by reference, so they are passed for this
    // call only. The state must be fresh before the parts below read it.
    m_state = RoadmapStatusBarState::of(
        {m_inputs.roadmap, m_inputs.glyphs, m_inputs.isProcessing, m_inputs.workingItemID, m_inputs.finishedItem});
    rebuildBadge();
    rebuildTitle();
    rebuildAccessory();
    m_chevron->setVisible(m_state.showsChevron);
    // The right margin is tighter beside a button, 6 instead of 16, as the button has its own
    // rounded end.
    layout()->setContentsMargins(8, 0, m_state.hasAccessory ? 6 : 16, 0);
    m_main->setAccessibleName(m_state.title);
    update();
}

// Runs on new inputs and also by itself when the map symbol's delay starts or ends, so it relies
// only on m_state, m_inputs and the delay flag. The spinner and the symbol are separate: a running
// milestone can have a ring around its glyph.
void RoadmapStatusBar::rebuildBadge()
{
    clear(m_badge);
    m_spinner = nullptr;
    m_glyph = nullptr;
    m_symbol = nullptr;
    m_badge->setAccessibleName(tr("%1 of %2 milestones finished").arg(m_state.finishedCount).arg(m_state.itemCount));
    const QRect whole(0, 0, badgeSide, badgeSide);
    if (m_state.showsSpinner) {
        m_spinner = new RoadmapSpinnerRing(m_ticker, m_badge);
        m_spinner->setGeometry(whole);
    }
    using Badge = RoadmapStatusBarState::Badge;
    if (m_state.badge == Badge::checkmark) {
        m_symbol = symbolLabel(QStringLiteral("checkmark"), standardColor(StandardColor::green, palette()), symbolSide,
                               m_badge);
    } else if (m_state.badge == Badge::glyph) {
        // A glyph badge is chosen only when there is a current item with an entry in the glyphs,
        // so both lookups here find something.
        m_glyph = new RoadmapGlyphImage(m_inputs.glyphs.value(m_state.currentItem->id), glyphSide, m_badge);
        QPalette glyphPalette = m_glyph->palette();
        if (m_state.isGlyphOrange)
            glyphPalette.setColor(QPalette::WindowText, standardColor(StandardColor::orange, palette()));
        m_glyph->setPalette(glyphPalette);
        // Centres the glyph: (28 - 20) / 2 leaves 4 on each side.
        m_glyph->move((badgeSide - glyphSide) / 2, (badgeSide - glyphSide) / 2);
    } else if (m_isRouteGlyphShown) {
        m_symbol = symbolLabel(QStringLiteral("map"), palette().color(QPalette::WindowText), symbolSide, m_badge);
    }
    if (m_symbol)
        m_symbol->setGeometry(whole);
    // Children added to a parent already on screen stay hidden until shown, and the badge has no
    // layout to do it for them.
    for (QWidget* child : m_badge->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->show();
}

void RoadmapStatusBar::rebuildTitle()
{
    clear(m_titleSlot);
    m_marquee = nullptr;
    m_finishedLabel = nullptr;
    if (m_state.title.isEmpty())
        return;
    // Milestone titles can be long, so they get the marquee; the fixed text for a finished roadmap
    // fits a plain label.
    if (m_state.hasFinishedItem || m_state.currentItem) {
        m_marquee = new MarqueeText(m_state.title, semiboldSubheadline(), m_state.hint, m_ticker, m_titleSlot);
        m_titleSlot->layout()->addWidget(m_marquee);
        return;
    }
    m_finishedLabel = new QLabel(m_titleSlot);
    m_finishedLabel->setTextFormat(Qt::PlainText);
    m_finishedLabel->setFont(semiboldSubheadline());
    m_finishedLabel->setText(m_state.title);
    m_titleSlot->layout()->addWidget(m_finishedLabel);
}

// Only the button is remade; it goes to the end of the row, after the main surface.
void RoadmapStatusBar::rebuildAccessory()
{
    delete m_accessory;
    m_accessory = nullptr;
    using Accessory = RoadmapStatusBarState::Accessory;
    const Accessory kind = m_state.accessory;
    if (kind == Accessory::none)
        return;
    m_accessory = new ProminentButton(RoadmapStatusBarState::accessoryTitle(kind), this);
    m_accessory->setFont(semiboldSubheadline());
    m_accessory->setFixedHeight(accessoryHeight);
    // Trying a finished milestone stays possible while starting is disabled; the other three kinds
    // follow isStartDisabled.
    m_accessory->setEnabled(kind == Accessory::tryIt || !m_inputs.isStartDisabled);
    if (kind == Accessory::go || kind == Accessory::resume) {
        // Go and Resume imply canStart, which requires a current item, so the dereference holds.
        // The spoken name adds the title, as in "Go Login page".
        m_accessory->setAccessibleName(m_accessory->text() + QLatin1Char(' ') + m_state.currentItem->title);
        // The handler keeps its own copy of the item, so a click starts the milestone the button
        // was made for.
        connect(m_accessory, &QPushButton::clicked, this, [this, item = *m_state.currentItem] {
            if (m_actions.onStart)
                m_actions.onStart(item);
        });
    } else {
        // Only tryIt and moreIdeas get here. The lambda captures the function by value, not the
        // reference to the member.
        const std::function<void()>& action = kind == Accessory::tryIt ? m_actions.onRun : m_actions.onMoreIdeas;
        connect(m_accessory, &QPushButton::clicked, this, [action] {
            if (action)
                action();
        });
    }
    layout()->addWidget(m_accessory);
}

QColor RoadmapStatusBar::tintColor() const
{
    using Tint = RoadmapStatusBarState::Tint;
    // Without a tint the second fill in paintEvent leaves the glass as it is.
    if (m_state.tint == Tint::none)
        return Qt::transparent;
    QColor color = standardColor(m_state.tint == Tint::green ? StandardColor::green : StandardColor::orange, palette());
    color.setAlphaF(float(tintOpacity));
    return color;
}

void RoadmapStatusBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel of inset keeps the one-pixel edge, which straddles the path, inside the widget.
    const QPainterPath capsule = GlassPanel::capsule(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    QColor glass = palette().color(QPalette::Base);
    glass.setAlphaF(0.85f);
    painter.fillPath(capsule, glass);
    painter.fillPath(capsule, tintColor());
    QColor edge = palette().color(QPalette::WindowText);
    edge.setAlphaF(0.12f);
    painter.setPen(QPen(edge, 1));
    painter.drawPath(capsule);
}

// The map symbol never shows at once: it comes a moment after the badge.
void RoadmapStatusBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each show starts the wait over, and the rebuild removes a map symbol left from an earlier
    // show. A rebuild from new inputs during the wait keeps it hidden too, because the flag is
    // still false.
    m_isRouteGlyphShown = false;
    rebuildBadge();
    DeferredWork::runAfter(this, m_schedule, placeholderDelay, [this] {
        m_isRouteGlyphShown = true;
        rebuildBadge();
    });
}

} // namespace vosk
