#include "Screens/Transcript/CompactionRow.h"

#include "Views/Bridges/SelectionFocusRingRemover.h"
#include "Views/Animation/SpringAnimation.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"
#include "Screens/Transcript/SelectableMarkdownText.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace vosk {
namespace {

const QString compactedSymbol = QStringLiteral("arrow.down.right.and.arrow.up.left");
const QString chevronSymbol = QStringLiteral("chevron.right");
constexpr int labelSpacing = 8;
constexpr int minimumGap = 8;
constexpr int summaryLeadingPadding = 2;

QFont semibold(TextStyle style)
{
    QFont font = TextStyles::font(style);
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

// The header line: a symbol, the title, room, and a chevron that turns as
// the row opens. All of it takes taps, the room between too.
class CompactionRow::Header final : public QAbstractButton {
public:
    explicit Header(CompactionRow* row)
        : QAbstractButton(row)
        , m_row(row)
    {
        setFont(semibold(TextStyle::Footnote));
        setText(CompactionRow::tr("Context compacted"));
        setAccessibleName(text());
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    int symbolSide() const { return QFontMetrics(font()).height(); }
    int chevronSide() const { return QFontMetrics(semibold(TextStyle::Caption)).height(); }

    QSize sizeHint() const override
    {
        const int width = symbolSide() + labelSpacing + fontMetrics().horizontalAdvance(text()) + labelSpacing + minimumGap +
                          labelSpacing + chevronSide();
        return {width, std::max(symbolSide(), chevronSide())};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QColor secondary = standardColor(StandardColor::secondary, palette());
        const int side = symbolSide();
        const int middle = height() / 2;
        SystemSymbols::icon(compactedSymbol, secondary).paint(&painter, QRect(0, middle - side / 2, side, side));
        painter.setPen(secondary);
        painter.setFont(font());
        const int textX = side + labelSpacing;
        painter.drawText(QRect(textX, 0, width() - textX, height()), Qt::AlignLeft | Qt::AlignVCenter, text());

        const int chevron = chevronSide();
        const QRectF chevronRect(width() - chevron, middle - chevron / 2.0, chevron, chevron);
        painter.translate(chevronRect.center());
        painter.rotate(m_row->chevronAngle());
        painter.translate(-chevronRect.center());
        SystemSymbols::icon(chevronSymbol, secondary).paint(&painter, chevronRect.toRect());
    }

    // The whole line takes taps, not only its symbols and title.
    bool hitButton(const QPoint& point) const override { return rect().contains(point); }

private:
    CompactionRow* m_row;
};

CompactionRow::CompactionRow(QString summary, QWidget* parent)
    : QWidget(parent)
    , m_summary(std::move(summary))
    , m_header(new Header(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, verticalPadding, 0, verticalPadding);
    layout->setSpacing(spacing);
    layout->addWidget(m_header);
    connect(m_header, &QAbstractButton::clicked, this, [this] { setExpanded(!m_expanded); });
    applyTexts();
}

QString CompactionRow::hint(bool expanded)
{
    return expanded ? tr("Hides the summary") : tr("Shows the summary the agent continues from");
}

void CompactionRow::applyTexts()
{
    m_header->setAccessibleDescription(hint(m_expanded));
    m_header->setToolTip(QString());
}

void CompactionRow::setExpanded(bool expanded, bool animated)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    applyTexts();

    if (expanded) {
        m_summaryHolder = new QWidget(this);
        auto* holderLayout = new QHBoxLayout(m_summaryHolder);
        holderLayout->setContentsMargins(summaryLeadingPadding, 0, 0, 0);
        m_summaryText = new SelectableMarkdownText(m_summaryHolder);
        m_summaryText->setFont(TextStyles::font(TextStyle::Footnote));
        m_summaryText->setForegroundColor(standardColor(StandardColor::secondary, palette()));
        m_summaryText->setContent(m_summary);
        new SelectionFocusRingRemover(m_summaryText);
        holderLayout->addWidget(m_summaryText);
        static_cast<QVBoxLayout*>(layout())->addWidget(m_summaryHolder);
        m_summaryHolder->show();
        if (animated)
            fade(m_summaryHolder, true);
    } else {
        QWidget* leaving = std::exchange(m_summaryHolder, nullptr);
        m_summaryText = nullptr;
        if (animated)
            fade(leaving, false);
        else
            delete leaving;
    }

    delete m_turn.data();
    const double target = expanded ? 90 : 0;
    if (!animated) {
        m_chevronAngle = target;
        m_header->update();
        return;
    }
    auto* turn = new SpringAnimation(response, dampingFraction, this);
    turn->setStartValue(m_chevronAngle);
    turn->setEndValue(target);
    connect(turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_chevronAngle = value.toDouble();
        m_header->update();
    });
    m_turn = turn;
    turn->start(QAbstractAnimation::DeleteWhenStopped);
}

// The summary fades in and out with the chevron's spring; the opacity
// effect lives only while it fades, and a summary that faded out goes.
void CompactionRow::fade(QWidget* holder, bool in)
{
    auto* effect = new QGraphicsOpacityEffect(holder);
    effect->setOpacity(in ? 0 : 1);
    holder->setGraphicsEffect(effect);
    auto* animation = new SpringAnimation(response, dampingFraction, holder);
    animation->setStartValue(in ? 0.0 : 1.0);
    animation->setEndValue(in ? 1.0 : 0.0);
    connect(animation, &QVariantAnimation::valueChanged, effect,
            [effect](const QVariant& value) { effect->setOpacity(std::clamp(value.toDouble(), 0.0, 1.0)); });
    connect(animation, &QAbstractAnimation::finished, holder, [holder, in] {
        if (in)
            holder->setGraphicsEffect(nullptr);
        else
            holder->deleteLater();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void CompactionRow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange && m_summaryText)
        m_summaryText->setForegroundColor(standardColor(StandardColor::secondary, palette()));
    QWidget::changeEvent(event);
}

} // namespace vosk
