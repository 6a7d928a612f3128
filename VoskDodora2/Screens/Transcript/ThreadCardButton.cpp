/*
 * Builds a clickable card from child widgets in one horizontal row over a glass background. The
 * children let mouse events through, so presses reach the button itself, and hitButton() then
 * limits them to the rounded shape. The leading widget and the mark can be exchanged later; both
 * setters find the place in the row by looking up a widget already there. Texts shorten themselves
 * while painting, which lets the card become narrower than its title.
 */
#include "Screens/Transcript/ThreadCardButton.h"

#include "Screens/Transcript/AgentGlassModifier.h"
#include "Views/Style/ContinuousRoundedRect.h"
#include "Views/Style/TextColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace vosk {
namespace {

// A label of one line that ends in an ellipsis where its room ends, and can
// be narrower than its text.
class OneLineLabel final : public QLabel {
public:
    using QLabel::QLabel;

    // A plain QLabel asks for its full text width as minimum, which would stop the layout from
    // ever shrinking the line to an ellipsis.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    // The text is shortened at each paint, so a resize needs no further work and text() still
    // returns the whole string.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        const QRect room = contentsRect();
        painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            fontMetrics().elidedText(text(), Qt::ElideRight, room.width()));
    }
};

QLabel* oneLineLabel(const QFont& font, QWidget* parent)
{
    auto* label = new OneLineLabel(parent);
    // Without this, QLabel could measure a title that looks like markup as rich text, while
    // paintEvent() draws its characters literally.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    label->setFont(font);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

ThreadCardButton::ThreadCardButton(QWidget* leading, QWidget* parent)
    : QAbstractButton(parent)
    , m_row(new QHBoxLayout(this))
    , m_leading(leading)
    , m_glass(new AgentGlassModifier(this, [](const QRectF& bounds) {
        // The half-pixel inset keeps an outline on the path inside the widget: bounds of 200 by 60
        // give a shape from 0.5 to 199.5 across and 0.5 to 59.5 down.
        return ContinuousRoundedRect::path(bounds.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius);
    }))
{
    QFont titleFont = TextStyles::font(TextStyle::Subheadline);
    titleFont.setWeight(QFont::DemiBold);
    m_title = oneLineLabel(titleFont, this);
    m_status = oneLineLabel(TextStyles::font(TextStyle::Footnote), this);
    setTextColor(m_status, standardColor(StandardColor::secondary, palette()));

    QFont chevronFont = TextStyles::font(TextStyle::Caption);
    chevronFont.setWeight(QFont::DemiBold);
    const int chevronSide = QFontMetrics(chevronFont).height();
    m_chevron = new QLabel(this);
    m_chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_chevron->setPixmap(
        SystemSymbols::icon(QStringLiteral("chevron.right"), standardColor(StandardColor::secondary, palette()))
            .pixmap(chevronSide, chevronSide));

    m_leading->setParent(this);
    m_leading->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(lineSpacing);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->addWidget(m_title);
    texts->addWidget(m_status);

    m_row->setContentsMargins(paddingX, paddingY, paddingX, paddingY);
    m_row->setSpacing(spacing);
    m_row->addWidget(m_leading, 0, Qt::AlignVCenter);
    m_row->addLayout(texts, 1);
    m_row->addWidget(m_chevron, 0, Qt::AlignVCenter);
    // The card never grows past its size hint across, but may shrink; the texts, holding the row's
    // only stretch, then give way.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void ThreadCardButton::setTitle(const QString& title)
{
    m_title->setText(title);
    updateGeometry();
}

void ThreadCardButton::setStatusLine(const QString& statusLine)
{
    m_status->setText(statusLine);
    updateGeometry();
}

void ThreadCardButton::setMark(QWidget* mark)
{
    if (mark == m_mark)
        return;
    // Deleting a widget also takes it out of the layout, and deleting null does nothing, so this
    // covers the first mark too. The old mark is gone at once; callers must not keep pointers to
    // it.
    delete m_mark;
    m_mark = mark;
    if (m_mark) {
        m_mark->setParent(this);
        m_mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Inserting at the chevron's index pushes the chevron one place to the right, so the mark
        // lands between it and the texts.
        m_row->insertWidget(m_row->indexOf(m_chevron), m_mark, 0, Qt::AlignVCenter);
        m_mark->show();
    }
    updateGeometry();
}

// Unlike the mark, the leading widget may not be null, as it is used without a check.
void ThreadCardButton::setLeading(QWidget* leading)
{
    if (leading == m_leading)
        return;
    leading->setParent(this);
    leading->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The new widget goes in before the old one is deleted, because the old one marks the
    // position. Once it was gone, indexOf() would give -1 and the new widget would be appended
    // after the chevron.
    m_row->insertWidget(m_row->indexOf(m_leading), leading, 0, Qt::AlignVCenter);
    delete m_leading;
    m_leading = leading;
    m_leading->show();
    updateGeometry();
}

void ThreadCardButton::setActive(bool active)
{
    m_glass->setActive(active);
}

bool ThreadCardButton::isActive() const
{
    return m_glass->isActive();
}

QSize ThreadCardButton::sizeHint() const
{
    return m_row->sizeHint();
}

QSize ThreadCardButton::minimumSizeHint() const
{
    // The title and status add no width here, since their labels report a minimum width of 0.
    return m_row->minimumSize();
}

bool ThreadCardButton::hitButton(const QPoint& position) const
{
    // A press in a corner outside the curve does not count as a click, although it lies within the
    // widget's rectangle.
    return ContinuousRoundedRect::path(QRectF(rect()), cornerRadius).contains(QPointF(position));
}

// QAbstractButton leaves this method pure virtual, so a body is needed even with nothing to draw.
void ThreadCardButton::paintEvent(QPaintEvent*)
{
    // The card is all glass, texts and pictures: the glass modifier draws
    // the glass under the children.
}

} // namespace vosk
