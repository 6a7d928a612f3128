/*
 * Lays out a group header as three buttons and draws it from one value, m_content. setContent
 * stores a changed value and refresh carries it into the labels, symbols and accessible texts.
 * Clicks leave m_content alone and go out as signals, so the chevron turns only when the owner
 * hands back new content. The name's room is known only after layout, so an event filter on its
 * label fits the text again whenever the label is resized.
 */
#include "Screens/Sidebar/ThreadGroupHeader.h"

#include "Views/Controls/ProjectIcon/ProjectIcon.h"
#include "Views/Style/NoltTint.h"
#include "Screens/Sidebar/PlainButton.h"
#include "Screens/Sidebar/UnreadChatsBadge.h"
#include "Views/Style/HierarchicalColor.h"
#include "Views/Style/PlainText.h"
#include "Views/Style/TextColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"
#include "Screens/Transcript/RunningChatIndicator.h"

#include <QEvent>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTransform>

namespace vosk {

namespace {

// Shared by the Missing label and the chevron, whose side is this font's pixel size, so the two
// stay in proportion.
QFont semiboldFootnote(const QFont& base)
{
    QFont footnote = TextStyles::font(TextStyle::Footnote, base);
    footnote.setWeight(QFont::DemiBold);
    return footnote;
}

} // namespace

// Members are initialised in the order the class declares them. Each button must therefore stay
// declared before the pieces that take it as parent, and m_content before m_icon, which reads
// isRunning from it.
ThreadGroupHeader::ThreadGroupHeader(duzudevi::ProjectModel* project, ThreadGroupHeaderContent content,
                                     ProjectIconStore& icons, QWidget* parent)
    : QWidget(parent)
    , m_content(std::move(content))
    , m_iconButton(new PlainButton(this))
    , m_circle(new QLabel(m_iconButton))
    , m_icon(new ProjectIcon(project, iconSize, iconCornerRadius, m_content.isRunning, icons, m_iconButton))
    , m_titleButton(new PlainButton(this))
    , m_name(new QLabel(m_titleButton))
    , m_missing(new QLabel(QStringLiteral("Missing"), m_titleButton))
    , m_chevron(new QLabel(m_titleButton))
    , m_running(new RunningChatIndicator(m_titleButton))
    , m_badge(new UnreadChatsBadge(0, m_titleButton))
    , m_newChatButton(new PlainButton(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* iconLayout = new QHBoxLayout(m_iconButton);
    iconLayout->setContentsMargins(0, 4, 0, 4);
    iconLayout->setSpacing(spacing);
    iconLayout->addWidget(m_circle, 0, Qt::AlignVCenter);
    iconLayout->addWidget(m_icon, 0, Qt::AlignVCenter);
    m_circle->setObjectName(QStringLiteral("selectionCircle"));
    m_iconButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

    // Project names are folder names: never read as markup.
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setTextFormat(Qt::PlainText);
    m_name->setFont(TextStyles::font(TextStyle::Headline, font()));
    // With Ignored the text sets neither a minimum nor a preferred width. A long name can then
    // shrink below its full length, and putting in the shortened text does not change the width
    // the layout gives.
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_name->installEventFilter(this);
    m_missing->setObjectName(QStringLiteral("missing"));
    m_missing->setFont(semiboldFootnote(font()));
    setTextColor(m_missing, standardColor(StandardColor::orange, palette()));
    m_chevron->setObjectName(QStringLiteral("chevron"));
    // These pieces lie on top of the two buttons; letting mouse events through makes a press on a
    // piece reach the button under it.
    for (QWidget* piece : std::initializer_list<QWidget*>{m_circle, m_icon, m_name, m_missing, m_chevron, m_running, m_badge})
        piece->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* titleLayout = new QHBoxLayout(m_titleButton);
    titleLayout->setContentsMargins(0, 4, 0, 4);
    titleLayout->setSpacing(spacing);
    auto* nameLayout = new QHBoxLayout;
    nameLayout->setSpacing(6);
    // The name takes what room it needs before the space after the chevron does.
    nameLayout->addWidget(m_name, 1000, Qt::AlignVCenter);
    nameLayout->addWidget(m_missing, 0, Qt::AlignVCenter);
    nameLayout->addWidget(m_chevron, 0, Qt::AlignVCenter);
    nameLayout->addStretch(1);
    titleLayout->addLayout(nameLayout, 1);
    titleLayout->addWidget(m_running, 0, Qt::AlignVCenter);
    titleLayout->addWidget(m_badge, 0, Qt::AlignVCenter);
    m_titleButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    m_newChatButton->setObjectName(QStringLiteral("newChat"));
    m_newChatButton->setFixedSize(newChatSide, newChatSide);
    auto* newChatLayout = new QHBoxLayout(m_newChatButton);
    newChatLayout->setContentsMargins(0, 0, 0, 0);
    auto* newChatSymbol = new QLabel(m_newChatButton);
    newChatSymbol->setAlignment(Qt::AlignCenter);
    newChatSymbol->setAttribute(Qt::WA_TransparentForMouseEvents);
    // QFontInfo gives pixels even for a font set in points, where QFont::pixelSize would return
    // -1.
    const int symbolSide = QFontInfo(TextStyles::font(TextStyle::Body, font())).pixelSize();
    newChatSymbol->setPixmap(SystemSymbols::icon(QStringLiteral("square.and.pencil"),
                                                 standardColor(StandardColor::secondary, palette()))
                                 .pixmap(symbolSide, symbolSide));
    newChatLayout->addWidget(newChatSymbol);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    auto* inner = new QHBoxLayout;
    inner->setSpacing(spacing);
    inner->addWidget(m_iconButton);
    inner->addWidget(m_titleButton, 1);
    layout->addLayout(inner, 1);
    layout->addWidget(m_newChatButton, 0, Qt::AlignVCenter);

    // The mode is read at the click, not when connecting, so one connection serves both modes. In
    // selection mode the tile sends the same signal as the title.
    connect(m_iconButton, &QAbstractButton::clicked, this, [this] {
        if (m_content.isSelecting)
            emit tapped();
        else
            emit openFilesRequested();
    });
    connect(m_titleButton, &QAbstractButton::clicked, this, &ThreadGroupHeader::tapped);
    connect(m_newChatButton, &QAbstractButton::clicked, this, &ThreadGroupHeader::newChatRequested);

    for (PlainButton* button : {m_iconButton, m_titleButton}) {
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        // The position comes in the coordinates of the button that was clicked, so the button is
        // captured to map it to the screen.
        connect(button, &QWidget::customContextMenuRequested, this, [this, button](const QPoint& position) {
            QMenu* menu = makeContextMenu(this);
            // In selection mode the menu has no entries. It is never opened then, so it would
            // never close and WA_DeleteOnClose could not free it.
            if (menu->isEmpty()) {
                delete menu;
                return;
            }
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(button->mapToGlobal(position));
        });
    }
    connect(&NoltTint::shared(), &NoltTint::flavorChanged, this, &ThreadGroupHeader::refresh);
    // Comes last because it writes to the pieces made and laid out above.
    refresh();
}

void ThreadGroupHeader::setContent(ThreadGroupHeaderContent content)
{
    // Owners may call this on every store change; equal content costs one comparison and no
    // drawing.
    if (m_content == content)
        return;
    m_content = std::move(content);
    refresh();
}

// Only the tile uses the project itself. The name and the other texts come from the content, so a
// switch to another project needs setContent as well.
void ThreadGroupHeader::setProject(duzudevi::ProjectModel* project)
{
    m_icon->setProject(project);
}

void ThreadGroupHeader::refresh()
{
    const int circleSide = QFontInfo(TextStyles::font(TextStyle::Title3, font())).pixelSize();
    m_circle->setVisible(m_content.isSelecting);
    if (m_content.isSelecting) {
        const bool ticked = m_content.isSelected;
        const QColor colour = ticked ? NoltTint::shared().tintColor(palette())
                                     : standardColor(StandardColor::secondary, palette());
        QPixmap circle = SystemSymbols::icon(ticked ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"), colour)
                             .pixmap(circleSide, circleSide);
        // A project that a running chat reaches gets its circle at 0.35 opacity, drawn into a
        // second, transparent pixmap.
        if (m_content.selectionCircleOpacity() < 1) {
            QPixmap faded(circle.size());
            // size() counts device pixels, while the painter draws in logical ones. At ratio 2 a
            // circle of side 20 has 40 by 40 pixels; without the same ratio here it would fill
            // only a quarter of the copy.
            faded.setDevicePixelRatio(circle.devicePixelRatio());
            faded.fill(Qt::transparent);
            QPainter painter(&faded);
            painter.setOpacity(m_content.selectionCircleOpacity());
            painter.drawPixmap(0, 0, circle);
            // Painting must end before the pixmap is copied.
            painter.end();
            circle = faded;
        }
        m_circle->setPixmap(circle);
    }
    m_icon->setRunning(m_content.isRunning);

    // A changed name may leave the label's width as it was and so bring no resize event; the text
    // is fitted here for that case.
    elideName();
    m_missing->setVisible(m_content.isFolderMissing);
    const int chevronSide = QFontInfo(semiboldFootnote(font())).pixelSize();
    const QPixmap chevron = SystemSymbols::icon(QStringLiteral("chevron.down"), HierarchicalColor::tertiary(palette()))
                                .pixmap(chevronSide, chevronSide);
    // Collapsed, it points to the trailing side.
    m_chevron->setPixmap(m_content.isExpanded ? chevron : chevron.transformed(QTransform().rotate(-90)));

    const auto mark = m_content.trailingMark();
    // At most one of the two marks is visible, since both follow the same value. The badge gets
    // its count even while hidden.
    m_running->setVisible(mark == ThreadGroupHeaderContent::TrailingMark::running);
    m_badge->setVisible(mark == ThreadGroupHeaderContent::TrailingMark::unreadBadge);
    m_badge->setCount(m_content.unreadCount);

    m_newChatButton->setVisible(!m_content.isSelecting);

    m_iconButton->setAccessibleName(m_content.name + QStringLiteral(" Files"));
    m_titleButton->setAccessibleName(m_content.spokenLabel());
    m_titleButton->setAccessibleDescription(m_content.spokenValue());
    // Checkable goes first, because setChecked does nothing on a button that is not checkable.
    // Leaving selection mode also clears the check.
    m_titleButton->setCheckable(m_content.isSelecting);
    m_titleButton->setChecked(m_content.isSelecting && m_content.isSelected);
    m_newChatButton->setAccessibleName(QStringLiteral("New Chat in ") + m_content.name);
}

// Caps the label at the name's full width, then shortens the text to the width it has. A name
// measuring 120 gets a cap of 121, which keeps the chevron right behind it; if the layout gives
// only 80, the text is cut to 80 with an ellipsis.
void ThreadGroupHeader::elideName()
{
    // Measures the full name from the content, not the label's text, which may already be
    // shortened; otherwise the name could not grow back in a wider column.
    const QFontMetrics metrics(m_name->font());
    const int fullWidth = metrics.horizontalAdvance(m_content.name) + 1;
    m_name->setMaximumWidth(fullWidth);
    const int room = m_name->width() > 0 ? m_name->width() : fullWidth;
    m_name->setText(metrics.elidedText(m_content.name, Qt::ElideRight, room));
}

// The menu belongs to the given parent. Whether Remove is enabled is settled when the menu is
// built and does not follow later content.
QMenu* ThreadGroupHeader::makeContextMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    if (m_content.isSelecting)
        return menu;
    QAction* remove = menu->addAction(SystemSymbols::icon(QStringLiteral("folder.badge.minus")), QStringLiteral("Remove"));
    remove->setEnabled(m_content.canRemove());
    connect(remove, &QAction::triggered, this, &ThreadGroupHeader::removeRequested);
    return menu;
}

bool ThreadGroupHeader::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed: the label still gets it through the base class's answer.
    if (watched == m_name && event->type() == QEvent::Resize)
        elideName();
    return QWidget::eventFilter(watched, event);
}

void ThreadGroupHeader::changeEvent(QEvent* event)
{
    // The circle and the chevron are pixmaps with colour and size already drawn in, so they do not
    // follow a new palette or font by themselves.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        refresh();
    QWidget::changeEvent(event);
}

} // namespace vosk
