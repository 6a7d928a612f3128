/*
 * Paints a thread-list row by hand, with two labels and an unread mark laid out on top. New
 * content, a new time, a palette or font change and a new tint flavour all go through refresh,
 * which brings margins, labels, shine, checked state and accessible name in line with the stored
 * content. Hover and open state reach the painter as amounts from 0 to 1, moved by two animations.
 * One rounded shape bounds the glass, the shine and the clicks.
 */
#include "Screens/Sidebar/ChatListRow.h"

#include "Views/Style/ColorScheme.h"
#include "Views/Style/NoltTint.h"
#include "Views/Style/ContinuousRoundedRect.h"
#include "Views/Style/GlassPanel.h"
#include "Views/Style/PlainText.h"
#include "Views/Style/TextColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"
#include "Screens/Transcript/ChatUnreadMark.h"
#include "Screens/Transcript/RunningChatShine.h"

#include <QEnterEvent>
#include <QEvent>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QVariantAnimation>

namespace vosk {

ChatListRow::ChatListRow(ChatRowContent content, duzudevi::Date now, QWidget* parent)
    : QAbstractButton(parent)
    , m_content(std::move(content))
    , m_now(now)
    , m_title(new QLabel(this))
    , m_time(new QLabel(this))
    , m_unreadMark(new ChatUnreadMark(TurnOutcome::finished, this))
    , m_hoverFade(new QVariantAnimation(this))
    , m_openFade(new QVariantAnimation(this))
{
    // Set directly, so a row created for an open chat has its border at once instead of fading it
    // in.
    m_openAmount = m_content.isOpen ? 1 : 0;
    m_hoverFade->setDuration(hoverMilliseconds);
    m_openFade->setDuration(openMilliseconds);
    for (QVariantAnimation* animation : {m_hoverFade, m_openFade})
        animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_hoverFade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_hoverAmount = value.toDouble();
        update();
    });
    connect(m_openFade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_openAmount = value.toDouble();
        update();
    });

    setAttribute(Qt::WA_Hover);
    setCheckable(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setContextMenuPolicy(Qt::CustomContextMenu);

    // Titles come from the model or the person: never read as markup.
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(TextStyles::font(TextStyle::Body, font()));
    // Ignored keeps the title's text out of the width calculation, so a long title does not widen
    // the row and eliding it does not change its own width.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_title->installEventFilter(this);

    m_time->setObjectName(QStringLiteral("time"));
    m_time->setTextFormat(Qt::PlainText);
    m_time->setFont(TextStyles::font(TextStyle::Footnote, font()));
    m_time->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_time->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(horizontalInset, verticalInset, horizontalInset, verticalInset);
    layout->setSpacing(spacing);
    layout->addWidget(m_title, 1, Qt::AlignVCenter);
    layout->addWidget(m_unreadMark, 0, Qt::AlignVCenter);
    layout->addWidget(m_time, 0, Qt::AlignVCenter);

    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        QMenu* menu = makeContextMenu(this);
        // popup returns while the menu is still open, so the menu has to delete itself on closing.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(mapToGlobal(position));
    });
    connect(&NoltTint::shared(), &NoltTint::flavorChanged, this, [this] {
        // The shine is given its accent on construction, so it is dropped here and refresh makes a
        // new one if the chat still runs.
        if (m_shine) {
            delete m_shine;
            m_shine = nullptr;
        }
        refresh();
    });
    refresh();
}

ChatListRow::~ChatListRow() = default;

void ChatListRow::setContent(ChatRowContent content)
{
    // Equal content returns early, which leaves a running fade undisturbed.
    if (m_content == content)
        return;
    const bool wasOpen = m_content.isOpen;
    m_content = std::move(content);
    if (m_content.isOpen != wasOpen)
        fade(m_openFade, m_openAmount, m_content.isOpen ? 1 : 0);
    refresh();
}

void ChatListRow::fade(QVariantAnimation* animation, double& amount, double target)
{
    animation->stop();
    if (!isVisible()) {
        amount = target;
        update();
        return;
    }
    animation->setStartValue(amount);
    animation->setEndValue(target);
    animation->start();
}

void ChatListRow::setNow(duzudevi::Date now)
{
    m_now = now;
    refresh();
}

QPainterPath ChatListRow::shape() const
{
    return ContinuousRoundedRect::path(QRectF(rect()), cornerRadius);
}

QColor ChatListRow::accent() const
{
    return NoltTint::shared().tintColor(palette());
}

int ChatListRow::circleSide() const
{
    return QFontInfo(TextStyles::font(TextStyle::Title3, font())).pixelSize();
}

// Centred vertically: in a row 44 px high, a 20 px circle sits at x 14, y 12. refresh reserves
// this width in the left margin, so the two must change together.
QRect ChatListRow::circleRect() const
{
    const int side = circleSide();
    return {horizontalInset, (height() - side) / 2, side, side};
}

// Can be repeated freely, as the shine is made or deleted only when its presence disagrees with
// isRunning. It needs the layout and the labels, so the constructor calls it last.
void ChatListRow::refresh()
{
    const bool showsCircle = m_content.isSelected.has_value();
    auto* rowLayout = static_cast<QHBoxLayout*>(layout());
    // With a 20 px circle the left margin is 14 + 20 + 12 = 46; outside selection mode it is 14.
    rowLayout->setContentsMargins(horizontalInset + (showsCircle ? circleSide() + spacing : 0), verticalInset,
                                  horizontalInset, verticalInset);

    elideTitle();
    const ChatRowText::TrailingStatus status = ChatRowText::trailingStatus(m_content);
    m_unreadMark->setVisible(status == ChatRowText::TrailingStatus::unreadMark);
    // The outcome is kept current even while a running chat hides the mark.
    if (m_content.unread)
        m_unreadMark->setOutcome(*m_content.unread);
    m_time->setVisible(status == ChatRowText::TrailingStatus::time);
    m_time->setText(ChatRowText::relativeTime(m_content.updatedAt, m_now));
    setTextColor(m_time, standardColor(StandardColor::secondary, palette()));

    if (m_content.isRunning && !m_shine) {
        m_shine = new RunningChatShine(accent(), shape(), this);
        m_shine->setGeometry(rect());
        // Lowered so that it lies beneath the labels and the mark, which were created earlier.
        m_shine->lower();
        m_shine->show();
    } else if (!m_content.isRunning && m_shine) {
        delete m_shine;
        m_shine = nullptr;
    }

    // An open chat reads as selected too, also in selection mode.
    setChecked(m_content.isSelected.value_or(false) || m_content.isOpen);
    setAccessibleName(ChatRowText::spokenLabel(m_content, m_now));
    update();
}

// Elides the full title from the content, not the label's text, so a row that grows gets its
// letters back.
void ChatListRow::elideTitle()
{
    const QFontMetrics metrics(m_title->font());
    m_title->setText(metrics.elidedText(m_content.title, Qt::ElideRight, std::max(0, m_title->width())));
}

// The entries only emit the row's signals; nothing is renamed or deleted here. In selection mode
// there are no entries.
QMenu* ChatListRow::makeContextMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    for (const auto& [action, item] : ChatRowText::menuItems(m_content)) {
        QAction* entry = menu->addAction(SystemSymbols::icon(item.symbol), item.title);
        entry->setEnabled(item.isEnabled);
        switch (action) {
        case ChatRowText::MenuAction::openInNewWindow:
            connect(entry, &QAction::triggered, this, &ChatListRow::openInNewWindowRequested);
            break;
        case ChatRowText::MenuAction::rename:
            connect(entry, &QAction::triggered, this, &ChatListRow::renameRequested);
            break;
        case ChatRowText::MenuAction::remove:
            connect(entry, &QAction::triggered, this, &ChatListRow::deleteRequested);
            break;
        }
    }
    return menu;
}

// The height follows the taller label: 20 px of text gives 20 + 2 * 12 = 44, and the fixed
// vertical policy holds the row to it.
QSize ChatListRow::sizeHint() const
{
    const int textHeight = std::max(m_title->sizeHint().height(), m_time->sizeHint().height());
    return {QAbstractButton::sizeHint().width(), textHeight + 2 * verticalInset};
}

void ChatListRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath rowShape = shape();
    const ColorScheme scheme = colorSchemeOf(palette());
    // Painted from back to front: glass, hover tint, circle, border. The child widgets then draw
    // over all of it.
    GlassPanel::paint(painter, rowShape, scheme);
    if (m_hoverAmount > 0) {
        QColor tint = accent();
        // Halfway through the fade the tint's alpha is 0.14 * 0.5 = 0.07.
        tint.setAlphaF(static_cast<float>(hoverTintOpacity * m_hoverAmount));
        painter.fillPath(rowShape, tint);
    }

    if (m_content.isSelected) {
        const bool isTicked = *m_content.isSelected;
        const QColor colour = isTicked ? accent() : standardColor(StandardColor::secondary, palette());
        const QString symbol = isTicked ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle");
        painter.save();
        // A running chat's circle is dimmed; save and restore keep that opacity off the border
        // drawn next.
        painter.setOpacity(m_content.isRunning ? 0.35 : 1.0);
        SystemSymbols::icon(symbol, colour).paint(&painter, circleRect());
        painter.restore();
    }

    if (m_openAmount > 0) {
        // Drawn inside the shape: the stroke's outer edge is the row's edge.
        const double inset = borderWidth / 2;
        // With a 1.5 px border the inset is 0.75 and the path's radius 17.25, which keeps the
        // outer edge at radius 18.
        QColor border = accent();
        border.setAlphaF(static_cast<float>(border.alphaF() * m_openAmount));
        QPen pen(border, borderWidth);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(
            ContinuousRoundedRect::path(QRectF(rect()).adjusted(inset, inset, -inset, -inset), cornerRadius - inset));
    }
}

void ChatListRow::enterEvent(QEnterEvent* event)
{
    m_isHovered = true;
    fade(m_hoverFade, m_hoverAmount, 1);
    QAbstractButton::enterEvent(event);
}

void ChatListRow::leaveEvent(QEvent* event)
{
    m_isHovered = false;
    fade(m_hoverFade, m_hoverAmount, 0);
    QAbstractButton::leaveEvent(event);
}

// The shine is not in the layout, so its geometry and shape are set by hand.
void ChatListRow::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    if (m_shine) {
        m_shine->setGeometry(rect());
        m_shine->setShape(shape());
    }
}

bool ChatListRow::eventFilter(QObject* watched, QEvent* event)
{
    // The title's width comes from the layout after the row's own resize.
    if (watched == m_title && event->type() == QEvent::Resize)
        elideTitle();
    return QAbstractButton::eventFilter(watched, event);
}

// The palette feeds the accent and the time's colour, the font the circle's side, so both changes
// need a refresh and a new shine.
void ChatListRow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) {
        if (m_shine) {
            delete m_shine;
            m_shine = nullptr;
        }
        refresh();
    }
    QAbstractButton::changeEvent(event);
}

// A press in a corner outside the curve does not count as a click.
bool ChatListRow::hitButton(const QPoint& position) const
{
    return shape().contains(position);
}

// The base class would toggle a checkable button on each click; with this empty, refresh alone
// sets the checked state.
void ChatListRow::nextCheckState()
{
    // Checked mirrors the content (ticked or open); a click only asks to open.
}

} // namespace vosk
