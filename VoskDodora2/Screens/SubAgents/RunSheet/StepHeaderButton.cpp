/*
 * Lays out a mark, a title and a chevron inside one button and draws no button face of its own.
 * The setters store what they are given and update the child widgets; a click changes none of it,
 * so the open state moves when the owner calls setExpanded. The children let mouse events through,
 * which makes the whole row one target. The chevron keeps its own angle and animates it from
 * wherever it stands.
 */
#include "Screens/SubAgents/RunSheet/StepHeaderButton.h"

#include "Views/Animation/Transition.h"
#include "Views/Controls/PlainLabel.h"
#include "Views/Controls/SmallProgressIndicator.h"
#include "Views/Style/HierarchicalColor.h"
#include "Views/Style/TextColor.h"
#include "Views/Style/TextStyles.h"
#include "Core/SubAgentRuns/RunSheet/AgentRunSheetRules.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace vosk {

namespace {

namespace Rules = AgentRunSheetRules;

// Smaller than markColumnWidth, so the spinner sits centred in the 16 wide column with 2 free on
// each side.
constexpr int spinnerSide = 12;

QFont markFont()
{
    QFont font = TextStyles::font(TextStyle::Caption);
    font.setWeight(QFont::DemiBold);
    return font;
}

// The side of a caption-sized symbol.
int stepHeaderSymbolSide()
{
    // Symbol and chevron both take their size from this font height, so they grow together with
    // the caption style.
    return QFontMetrics(markFont()).height();
}

// A column of the mark's or the chevron's width that holds its part in the
// height of the title's first line, or centred in the row.
QWidget* markColumn(QWidget* part, int width, StepHeaderButton::Alignment alignment)
{
    auto* column = new QWidget;
    // Without this the column would be the widget under the pointer and receive the press in place
    // of the button.
    column->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->setFixedWidth(width);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(part, 0, Qt::AlignHCenter | Qt::AlignVCenter);
    if (alignment == StepHeaderButton::Alignment::firstLine) {
        // One title line high: when the title runs to several lines, the part stays beside the
        // first instead of moving to the middle of the row.
        column->setFixedHeight(QFontMetrics(TextStyles::font(TextStyle::Subheadline)).height());
        column->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    return column;
}

} // namespace

// "chevron.right" in the tertiary colour, turned by up to 90 degrees.
class StepHeaderButton::Chevron final : public QWidget {
public:
    explicit Chevron(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(stepHeaderSymbolSide(), stepHeaderSymbolSide());
    }

    double turn() const { return m_turn; }

    // Sets the angle at once or runs a spring that writes m_turn and repaints at each step. Either
    // way a turn already under way is stopped first, as it would go on overwriting the angle.
    void turnTo(double degrees, bool animated)
    {
        if (m_animation)
            m_animation->stop();
        if (!animated) {
            m_turn = degrees;
            update();
            return;
        }
        QVariantAnimation* animation =
            Transition::spring(Rules::toggleSpringResponse, Rules::toggleSpringDamping)(this);
        // Starts at the current angle, not at 0 or 90: a turn interrupted at 40 degrees goes back
        // from 40 without a jump.
        animation->setStartValue(m_turn);
        animation->setEndValue(degrees);
        connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_turn = value.toDouble();
            update();
        });
        // The animation deletes itself once stopped; the QPointer then becomes null, so the next
        // call does not touch a deleted object.
        m_animation = animation;
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The origin moves to the centre so that the rotation turns the symbol in place. The
        // pixmap is then drawn from minus half the size, for a side of 14 at (-7, -7).
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(m_turn);
        const QPixmap chevron = SystemSymbols::icon(QStringLiteral("chevron.right"), HierarchicalColor::tertiary(palette()))
                                    .pixmap(size(), devicePixelRatioF());
        painter.drawPixmap(QPointF(-width() / 2.0, -height() / 2.0), chevron);
    }

private:
    double m_turn = 0;
    QPointer<QVariantAnimation> m_animation;
};

StepHeaderButton::StepHeaderButton(Alignment alignment, QWidget* parent)
    : QAbstractButton(parent)
    , m_alignment(alignment)
    , m_symbol(new QLabel)
    , m_spinner(new SmallProgressIndicator)
    , m_title(plainLabel(QString(), TextStyle::Subheadline, nullptr, Qt::AlignLeading | Qt::AlignTop))
    , m_chevron(new Chevron)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_symbol->setFixedSize(stepHeaderSymbolSide(), stepHeaderSymbolSide());
    m_spinner->setFixedSize(spinnerSide, spinnerSide);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Holds symbol and spinner side by side; setMark shows one and hides the other, so the visible
    // one has the column to itself.
    auto* mark = new QWidget;
    auto* markLayout = new QHBoxLayout(mark);
    markLayout->setContentsMargins(0, 0, 0, 0);
    markLayout->addWidget(m_symbol, 0, Qt::AlignCenter);
    markLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);

    const Qt::Alignment partAlignment = alignment == Alignment::firstLine ? Qt::AlignTop : Qt::AlignVCenter;
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addWidget(markColumn(mark, markColumnWidth, alignment), 0, partAlignment);
    // The stretch of 1 gives the title all the spare width, which pushes the chevron to the far
    // edge.
    layout->addWidget(m_title, 1, partAlignment);
    // The gap of at least 8 points before the chevron is the layout's spacing.
    layout->addWidget(markColumn(m_chevron, stepHeaderSymbolSide(), alignment), 0, partAlignment);
    // Until the owner sets a mark the spinner shows, and the chevron starts closed without an
    // animation.
    setMark(std::nullopt, palette().color(QPalette::WindowText));
    setExpanded(false, false);
}

// Symbol and colour are stored before painting because paintMark reads them from the fields, also
// later when the palette changes.
void StepHeaderButton::setMark(const std::optional<QString>& symbol, const QColor& color)
{
    m_markSymbol = symbol;
    m_markColor = color;
    m_spinner->setVisible(!symbol);
    m_symbol->setVisible(symbol.has_value());
    paintMark();
}

void StepHeaderButton::paintMark()
{
    // With no symbol the spinner is showing and there is no pixmap to make.
    if (!m_markSymbol)
        return;
    // Rendered for the label's pixel ratio, so the symbol stays sharp on dense screens.
    m_symbol->setPixmap(
        SystemSymbols::icon(*m_markSymbol, m_markColor).pixmap(m_symbol->size(), m_symbol->devicePixelRatioF()));
}

void StepHeaderButton::setTitle(const QString& title, const QColor& color)
{
    m_title->setText(title);
    m_titleColor = color;
    setTextColor(m_title, color);
    setAccessibleName(title);
}

// Records the state and turns the chevron; it emits no signal, so an owner may call it while
// answering a click without starting a loop.
void StepHeaderButton::setExpanded(bool isExpanded, bool animated)
{
    m_isExpanded = isExpanded;
    m_chevron->turnTo(isExpanded ? 90 : 0, animated);
}

void StepHeaderButton::setHint(const QString& hint)
{
    setAccessibleDescription(hint);
}

double StepHeaderButton::chevronTurn() const
{
    return m_chevron->turn();
}

void StepHeaderButton::paintEvent(QPaintEvent*)
{
    // A plain button: only the focus ring of its own.
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
    // The inset is half of the 1.5 wide pen, which keeps the whole stroke inside the widget where
    // it would otherwise be clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
}

void StepHeaderButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        paintMark();
}

} // namespace vosk
