/*
 * Places the answer buttons by hand, without a layout object. The natural widths of the titles
 * decide between one row and a stack, and fitsInRow() makes that choice both for the reported
 * height and for the placement, so the two agree at any width.
 */
#include "Screens/AccessRequests/AccessRequestButtonRow.h"

#include "Views/Controls/GlassCapsuleButton.h"
#include "Views/Controls/ProminentButton.h"
#include "Views/Style/TextStyles.h"

#include <QFontMetrics>

#include <algorithm>
#include <numeric>

namespace vosk {
namespace {

// Used for the buttons and for measuring their titles; with different fonts, fitsInRow() would
// judge by the wrong widths.
QFont titleFont()
{
    QFont font = TextStyles::font(TextStyle::Subheadline);
    font.setWeight(QFont::DemiBold);
    return font;
}

QAbstractButton* makeButton(const AccessRequestChoice& choice, QWidget* parent)
{
    QAbstractButton* button = choice.isProminent
        ? static_cast<QAbstractButton*>(new ProminentButton(choice.title, parent))
        : new GlassCapsuleButton(choice.title, parent);
    button->setFont(titleFont());
    button->setAccessibleName(choice.title);
    return button;
}

// Gaps lie only between items: three items 10 apart need 20. The test also keeps an unsigned count
// of zero from wrapping around.
int spacingTotal(std::size_t count, int spacing)
{
    return count > 1 ? int(count - 1) * spacing : 0;
}

} // namespace

AccessRequestButtonRow::AccessRequestButtonRow(std::vector<AccessRequestChoice> choices, QWidget* parent)
    : QWidget(parent)
    , m_choices(std::move(choices))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Tells a surrounding layout to ask heightForWidth(), since the height depends on whether the
    // buttons stack.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (const AccessRequestChoice& choice : m_choices) {
        QAbstractButton* button = makeButton(choice, this);
        connect(button, &QAbstractButton::clicked, this, [this, action = choice.action] { emit chosen(action); });
        m_buttons.push_back(button);
    }
}

std::vector<int> AccessRequestButtonRow::naturalWidths() const
{
    const QFontMetrics metrics(titleFont());
    std::vector<int> widths;
    for (const AccessRequestChoice& choice : m_choices)
        widths.push_back(metrics.horizontalAdvance(choice.title) + 2 * titlePadding);
    return widths;
}

bool AccessRequestButtonRow::fitsInRow(int width) const
{
    const std::vector<int> widths = naturalWidths();
    return std::accumulate(widths.begin(), widths.end(), 0) + spacingTotal(widths.size(), spacing) <= width;
}

// For example, widths 150, 60 and 50 in 321 with spacing 10 leave a room of 301. The first share
// is 100, so 150 stays; 151 remain for two, giving 75, and the last takes 76. The results keep the
// order of the input. They fill the width exactly only if the natural widths fit, which
// placeButtons() checks first.
std::vector<int> AccessRequestButtonRow::shareRow(const std::vector<int>& naturalWidths, int width, int spacing)
{
    std::vector<std::size_t> order(naturalWidths.size());
    std::iota(order.begin(), order.end(), 0);
    // The widest first: each keeps its own width when an even share is less.
    std::sort(
        order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return naturalWidths[a] > naturalWidths[b]; });
    std::vector<int> widths(naturalWidths.size());
    int room = width - spacingTotal(naturalWidths.size(), spacing);
    for (std::size_t placed = 0; placed < order.size(); ++placed) {
        const int left = int(order.size() - placed);
        const int share = room / left;
        const std::size_t index = order[placed];
        // The last takes what division leaves over, so the row ends at the width.
        widths[index] = left == 1 ? std::max(room, naturalWidths[index]) : std::max(share, naturalWidths[index]);
        room -= widths[index];
    }
    return widths;
}

int AccessRequestButtonRow::heightForWidth(int width) const
{
    if (m_buttons.empty())
        return 0;
    if (fitsInRow(width))
        return buttonHeight;
    // Three stacked buttons take 3 * 40 + 2 * 10 = 140.
    return int(m_buttons.size()) * buttonHeight + spacingTotal(m_buttons.size(), spacing);
}

// The width is exactly what fitsInRow() requires, so the preferred size is always the single row.
QSize AccessRequestButtonRow::sizeHint() const
{
    const std::vector<int> widths = naturalWidths();
    const int width = std::accumulate(widths.begin(), widths.end(), 0) + spacingTotal(widths.size(), spacing);
    return {width, heightForWidth(width)};
}

// The narrowest useful width is that of the widest title, at which two or more buttons stack:
// natural widths of 80 and 50 give a minimum of 80 by 90.
QSize AccessRequestButtonRow::minimumSizeHint() const
{
    const std::vector<int> widths = naturalWidths();
    const int widest = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
    return {widest, heightForWidth(widest)};
}

void AccessRequestButtonRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeButtons();
}

void AccessRequestButtonRow::placeButtons()
{
    if (!fitsInRow(width())) {
        // Each stacked button starts 50 below the one before, its height of 40 plus the spacing of
        // 10.
        for (std::size_t index = 0; index < m_buttons.size(); ++index)
            m_buttons[index]->setGeometry(0, int(index) * (buttonHeight + spacing), width(), buttonHeight);
        return;
    }
    const std::vector<int> widths = shareRow(naturalWidths(), width(), spacing);
    int left = 0;
    for (std::size_t index = 0; index < m_buttons.size(); ++index) {
        m_buttons[index]->setGeometry(left, 0, widths[index], buttonHeight);
        left += widths[index] + spacing;
    }
}

} // namespace vosk
