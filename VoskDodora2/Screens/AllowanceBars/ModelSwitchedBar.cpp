/*
 * Shows that a chat was moved to another model and why, with a button to dismiss the notice. The
 * bottle and both text lines are painted by hand, while the button is a child widget placed by
 * code, since there is no layout. One geometry function serves painting, button placement and text
 * fitting. The size hint adds up the same paddings and gaps, so a change to one must be made in
 * the other.
 */
#include "Screens/AllowanceBars/ModelSwitchedBar.h"

#include "Views/Controls/BorderedCapsuleButton.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vosk {

using AllowanceBarDrawing::markSide;

ModelSwitchedBar::ModelSwitchedBar(ModelLimitSwitch::Notice notice, std::optional<QString> refillTime,
                                   std::function<void()> onOK, QWidget* parent)
    : QWidget(parent)
    , m_notice(std::move(notice))
    , m_refillTime(std::move(refillTime))
    , m_ok(new BorderedCapsuleButton(tr("OK"), this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMaximumWidth(maximumBarWidth);
    m_ok->setFont(TextStyles::font(TextStyle::Subheadline));
    connect(m_ok, &QAbstractButton::clicked, this, [action = std::move(onOK)] {
        // An empty function is allowed: calling it unchecked would throw std::bad_function_call.
        if (action)
            action();
    });
    // Painted text is invisible to screen readers, so both lines are joined into the widget's
    // name.
    setAccessibleName(switchedText() + QStringLiteral(", ") + headline());
}

// A limit named Large with a refill time of 9:00 gives "Large models are used up until 9:00";
// without a time the sentence ends in "for today".
QString ModelSwitchedBar::headline(const ModelLimitSwitch::Notice& notice, const std::optional<QString>& refillTime)
{
    QString text = notice.limit.name + QStringLiteral(" models are used up");
    if (refillTime)
        return text + QStringLiteral(" until ") + *refillTime;
    return text + QStringLiteral(" for today");
}

QString ModelSwitchedBar::switchedText() const
{
    return tr("Switched to ") + m_notice.modelName;
}

QFont ModelSwitchedBar::switchedFont() const
{
    return TextStyles::font(TextStyle::Subheadline);
}

QFont ModelSwitchedBar::headlineFont() const
{
    return TextStyles::font(TextStyle::Footnote);
}

double ModelSwitchedBar::columnHeight() const
{
    return QFontMetricsF(switchedFont()).height() + lineSpacing + QFontMetricsF(headlineFont()).height();
}

// Works from the outside in: the mark at the left edge, the button at the right, and the text
// column in what remains. All three are centred on the same middle line. It is computed afresh
// from the current size and fonts, so there is nothing stored to go out of date.
ModelSwitchedBar::Parts ModelSwitchedBar::parts() const
{
    Parts parts;
    const double middle = height() / 2.0;
    parts.mark = QRectF(paddingLeading, middle - markSide / 2.0, markSide, markSide);
    const QSize button = m_ok->sizeHint();
    parts.button = QRect(width() - paddingTrailing - button.width(), int(std::lround(middle - button.height() / 2.0)),
                         button.width(), button.height());
    const double left = parts.mark.right() + spacing;
    // On a narrow bar the difference turns negative. The clamp gives a column of no width instead
    // of a rectangle that runs backwards.
    const double columnWidth = std::max(0.0, parts.button.left() - 2 * spacing - minimumGap - left);
    const double top = middle - columnHeight() / 2;
    const double switchedHeight = QFontMetricsF(switchedFont()).height();
    parts.switchedLine = QRectF(left, top, columnWidth, switchedHeight);
    parts.headline = QRectF(left, top + switchedHeight + lineSpacing, columnWidth,
                            QFontMetricsF(headlineFont()).height());
    return parts;
}

AllowanceBarDrawing::FittedLine ModelSwitchedBar::shownSwitchedLine() const
{
    // Fitted at each call to the present column width, separately for each line, so one line may
    // be shrunk while the other keeps its full size.
    return AllowanceBarDrawing::fitLine(switchedText(), switchedFont(), parts().switchedLine.width());
}

AllowanceBarDrawing::FittedLine ModelSwitchedBar::shownHeadline() const
{
    return AllowanceBarDrawing::fitLine(headline(), headlineFont(), parts().headline.width());
}

QSize ModelSwitchedBar::sizeHint() const
{
    // The wider of the two lines at full size sets the column, so at the hinted width neither has
    // to shrink unless the maximum width cuts in.
    const double column = std::max(AllowanceBarDrawing::naturalWidth(switchedText(), switchedFont()),
                                   AllowanceBarDrawing::naturalWidth(headline(), headlineFont()));
    const QSize button = m_ok->sizeHint();
    const double width = paddingLeading + markSide + spacing + column + 2 * spacing + minimumGap + button.width()
        + paddingTrailing;
    // The tallest of three wins: the least bar height, the two lines with padding, or the button
    // with padding.
    const double height =
        std::max<double>({double(minimumBarHeight), columnHeight() + 2 * paddingY, button.height() + 2.0 * paddingY});
    // Rounded up, because losing a fraction of a pixel would make a text that just fits shrink:
    // 240.2 becomes 241.
    return {std::min(maximumBarWidth, int(std::ceil(width))), int(std::ceil(height))};
}

QSize ModelSwitchedBar::minimumSizeHint() const
{
    // No text width is counted, so a tight layout may squeeze the lines until they are cut, while
    // the mark and button keep their size.
    return {paddingLeading + markSide + 2 * spacing + minimumGap + m_ok->sizeHint().width() + paddingTrailing,
            sizeHint().height()};
}

void ModelSwitchedBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    AllowanceBarDrawing::paintCapsule(painter, QRectF(rect()), palette());
    const Parts at = parts();
    const QColor secondary = standardColor(StandardColor::secondary, palette());
    // The bottle and the headline share the secondary colour, leaving the switched line as the
    // prominent one.
    AllowanceBarDrawing::paintEmptyBottle(painter, at.mark, secondary);
    AllowanceBarDrawing::paintLine(painter, shownSwitchedLine(), at.switchedLine, palette().color(QPalette::WindowText));
    AllowanceBarDrawing::paintLine(painter, shownHeadline(), at.headline, secondary);
}

void ModelSwitchedBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Nothing else moves the button when the width changes, so it is placed again here to stay at
    // the right edge.
    m_ok->setGeometry(parts().button);
}

void ModelSwitchedBar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange) {
        // New fonts change the hints, so the parent layout is told to ask again. The button is
        // also placed at once, because its own size may change without the bar being resized.
        updateGeometry();
        m_ok->setGeometry(parts().button);
    }
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

} // namespace vosk
