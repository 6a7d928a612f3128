/*
 * Draws the paging row with two labels in a layout, while the button itself supplies clicks, focus
 * and the spoken name. setEntry() may be called again and again on one button, and applyStyle()
 * derives fonts, colour and chevron anew when the kind, the font or the palette changes.
 */
#include "Screens/Sidebar/ThreadListPagingButton.h"

#include "Views/Style/TextColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QEvent>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>

namespace vosk {

namespace {

bool isMorePaging(ThreadListEntry::Kind kind)
{
    return kind == ThreadListEntry::Kind::more;
}

} // namespace

ThreadListPagingButton::ThreadListPagingButton(QWidget* parent)
    : QAbstractButton(parent)
    , m_title(new QLabel(this))
    , m_symbol(new QLabel(this))
{
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->setSpacing(4);
    layout->addWidget(m_title, 0, Qt::AlignVCenter);
    layout->addWidget(m_symbol, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    // Without this the labels would be the target of presses on the text and the chevron, instead
    // of the button around them.
    for (QLabel* label : {m_title, m_symbol})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Styled here for the default kind, more, because a first setEntry() with that same kind sees
    // no change and skips the styling.
    applyStyle();
}

void ThreadListPagingButton::setEntry(ThreadListEntry::Kind kind, ThreadListEntry::Group group, int chatCount)
{
    // Compared before m_kind is overwritten. The symbol depends on the kind but not on the group
    // or count, so moving to another group of the same kind sets only the texts.
    const bool kindChanged = kind != m_kind;
    m_kind = kind;
    m_group = std::move(group);
    m_title->setText(isMorePaging(kind) ? QStringLiteral("More") : QStringLiteral("Less"));
    setAccessibleName(spokenLabel(kind, chatCount));
    if (kindChanged)
        applyStyle();
}

QString ThreadListPagingButton::spokenLabel(ThreadListEntry::Kind kind, int chatCount)
{
    return isMorePaging(kind) ? QStringLiteral("Show all %1 threads").arg(chatCount) : QStringLiteral("Show fewer threads");
}

QSize ThreadListPagingButton::sizeHint() const
{
    return layout()->sizeHint();
}

// QAbstractButton leaves paintEvent() pure virtual, so it has to be defined; the labels paint
// themselves.
void ThreadListPagingButton::paintEvent(QPaintEvent*) { }

void ThreadListPagingButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    // The new fonts are set on the labels and not on the button, so they bring no further
    // FontChange here.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        applyStyle();
}

void ThreadListPagingButton::applyStyle()
{
    QFont title = TextStyles::font(TextStyle::Subheadline, font());
    title.setWeight(QFont::Medium);
    m_title->setFont(title);
    m_title->setText(isMorePaging(m_kind) ? QStringLiteral("More") : QStringLiteral("Less"));
    const QColor secondary = standardColor(StandardColor::secondary, palette());
    setTextColor(m_title, secondary);
    QFont caption = TextStyles::font(TextStyle::Caption, font());
    caption.setWeight(QFont::DemiBold);
    // QFontInfo gives pixels also for a font sized in points, where QFont::pixelSize() would
    // return -1.
    const int side = QFontInfo(caption).pixelSize();
    const QString symbol = isMorePaging(m_kind) ? QStringLiteral("chevron.down") : QStringLiteral("chevron.up");
    m_symbol->setPixmap(SystemSymbols::icon(symbol, secondary).pixmap(side, side));
}

} // namespace vosk
