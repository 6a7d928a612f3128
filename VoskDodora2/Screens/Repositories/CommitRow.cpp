/*
 * Shows one commit as its re-flowed message above a line of details, and lets a click unfold a
 * message too long for its collapsed height. The label's height is set by hand: applyHeights picks
 * the full or collapsed height, and either sets it at once or lets the spring drive it. Both
 * heights come from fullHeight, which measures the text at the row's current width, so a resize
 * has to apply them again.
 */
#include "Screens/Repositories/CommitRow.h"

#include "Screens/Repositories/CommitMessageText.h"
#include "Views/Animation/TimedSpring.h"
#include "Views/Controls/AccessibilityHidden.h"
#include "Views/Controls/PlainLabel.h"
#include "Views/Formatting/RelativeDateText.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace vosk {

namespace {

constexpr int commitRowSpacing = 6;
constexpr int metaSpacing = 4;
constexpr int commitRowInset = 2;
constexpr int toggleGap = 8;
// Response 0.25 s with damping 0.85 settles in about this time.
constexpr std::chrono::milliseconds springDuration{350};
constexpr double springDamping = 0.85;

QLabel* captionLabel(const QString& text, QWidget* parent)
{
    QLabel* label = plainLabel(text, TextStyle::Caption, parent);
    label->setWordWrap(false);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, standardColor(StandardColor::secondary, palette));
    label->setPalette(palette);
    return label;
}

// A screen reader would only stumble over the dots; updateAccessibility puts the details in the
// row's own name.
QLabel* middleDot(QWidget* parent)
{
    QLabel* dot = captionLabel(QStringLiteral("\u00B7"), parent);
    hideFromAccessibility(dot);
    return dot;
}

} // namespace

// The commit is moved into m_commit first, and the message is then made from the member, so the
// members must be initialized in this order.
CommitRow::CommitRow(duzudevi::GitCommitInfo commit, duzudevi::Date now, QWidget* parent)
    : QWidget(parent)
    , m_commit(std::move(commit))
    , m_message(CommitMessageText::display(m_commit.message))
    , m_messageLabel(plainLabel(m_message, TextStyle::Subheadline, this))
    , m_date(captionLabel(QString(), this))
    , m_toggle(captionLabel(QString(), this))
    , m_spring(new TimedSpring(springDuration, springDamping, this))
{
    // Ignored lets the label wrap to whatever width the row has, instead of a long message
    // widening the row.
    m_messageLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    QFont toggleFont = m_toggle->font();
    toggleFont.setWeight(QFont::Medium);
    m_toggle->setFont(toggleFont);

    QLabel* sha = captionLabel(m_commit.shortSHA, this);
    sha->setFont(TextStyles::monospacedFont(TextStyle::Caption));
    QLabel* author = captionLabel(m_commit.authorName, this);
    // The author gives up width first, and takes none beyond its name: the
    // room left over lies after the age, so each dot stays between its
    // neighbours.
    author->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    author->setMinimumWidth(1);

    auto* meta = new QHBoxLayout;
    meta->setSpacing(metaSpacing);
    meta->addWidget(sha);
    meta->addWidget(middleDot(this));
    meta->addWidget(author);
    meta->addWidget(middleDot(this));
    meta->addWidget(m_date);
    meta->addSpacerItem(new QSpacerItem(toggleGap, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    meta->addWidget(m_toggle);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, commitRowInset, 0, commitRowInset);
    layout->setSpacing(commitRowSpacing);
    layout->addWidget(m_messageLabel);
    layout->addLayout(meta);

    // A spring damped below 1 can overshoot its target, so the height is kept from going below
    // zero.
    connect(m_spring, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& height) { m_messageLabel->setFixedHeight(std::max(0, qRound(height.toDouble()))); });
    setNow(now);
    applyHeights(false);
}

// One pixel of difference does not count. If the collapsed height is 48, a text 49 high is whole
// and one 50 high is truncated.
bool CommitRow::isTruncated() const
{
    return fullHeight() > collapsedHeight() + 1;
}

// A message that fits cannot be expanded, so a click on its row changes nothing.
void CommitRow::setExpanded(bool expanded)
{
    if (m_isExpanded == expanded || !isTruncated())
        return;
    m_isExpanded = expanded;
    applyHeights(true);
}

void CommitRow::setNow(duzudevi::Date now)
{
    m_date->setText(RelativeDateText::named(m_commit.date, now));
    updateAccessibility();
}

void CommitRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the row leaves it as it is, so a press can be cancelled by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        setExpanded(!m_isExpanded);
    QWidget::mouseReleaseEvent(event);
}

void CommitRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new width wraps the text differently. While the spring runs, the label's height belongs to
    // it and is not set here.
    if (m_spring->state() != QAbstractAnimation::Running)
        applyHeights(false);
}

int CommitRow::fullHeight() const
{
    // The message spans the row, whose width is known before its label is laid out.
    const int width = std::max(1, contentsRect().width());
    const QFont& font = m_messageLabel->font();
    // Measuring wraps the whole text, and one applyHeights call asks for the height several times,
    // so the result is kept until the width or font changes. The very tall rectangle leaves the
    // width as the only limit.
    if (width != m_measured.width || font != m_measured.font) {
        const int height = m_messageLabel->fontMetrics().boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, m_message).height();
        m_measured = {width, font, height};
    }
    return m_measured.height;
}

// The smaller of the two, so that a short message leaves no empty lines below it.
int CommitRow::collapsedHeight() const
{
    return std::min(fullHeight(), collapsedLines * m_messageLabel->fontMetrics().lineSpacing());
}

void CommitRow::applyHeights(bool animated)
{
    const int target = m_isExpanded ? fullHeight() : collapsedHeight();
    if (animated) {
        m_spring->stop();
        // Starts from the height shown now, so a click halfway through an unfolding turns back
        // from there without a jump.
        m_spring->setStartValue(double(m_messageLabel->height()));
        m_spring->setEndValue(double(target));
        m_spring->start();
    } else {
        m_messageLabel->setFixedHeight(target);
    }
    const bool truncated = isTruncated();
    m_toggle->setText(m_isExpanded ? tr("Show less") : tr("Show more"));
    m_toggle->setVisible(truncated);
    setCursor(truncated ? Qt::PointingHandCursor : Qt::ArrowCursor);
    updateAccessibility();
}

// Reads the texts of the date and the toggle, so it must run after they are set, as setNow and
// applyHeights do.
void CommitRow::updateAccessibility()
{
    QStringList parts{m_message, m_commit.shortSHA, m_commit.authorName, m_date->text()};
    if (isTruncated())
        parts.append(m_toggle->text());
    setAccessibleName(parts.join(QStringLiteral(", ")));
}

} // namespace vosk
