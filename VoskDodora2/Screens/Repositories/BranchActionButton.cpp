/*
 * Stacks a capsule button and a small spinner in one fixed-size widget. A press runs the callback
 * given at construction and changes nothing here; the running look comes only from setRunning,
 * which swaps title and spinner.
 */
#include "Screens/Repositories/BranchActionButton.h"

#include "Views/Controls/BorderedCapsuleButton.h"
#include "Views/Controls/SmallProgressIndicator.h"
#include "Views/Style/TextStyles.h"

namespace vosk {

BranchActionButton::BranchActionButton(BranchRowActions::Action action, std::function<void()> start, QWidget* parent)
    : QWidget(parent)
    , m_action(action)
    , m_button(new BorderedCapsuleButton(BranchRowActions::title(action), this))
    , m_spinner(new SmallProgressIndicator(this))
{
    m_button->setFont(TextStyles::font(TextStyle::Footnote));
    m_button->setAccessibleName(BranchRowActions::title(action));
    m_spinner->setAccessibleName(BranchRowActions::title(action) + tr(" in progress"));
    m_spinner->hide();
    connect(m_button, &QAbstractButton::clicked, this, [start = std::move(start)] { start(); });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The hidden title is itself the record of running, so there is no separate flag to keep in step.
bool BranchActionButton::isRunning() const
{
    return m_button->isTitleHidden();
}

void BranchActionButton::setRunning(bool running)
{
    // This changes looks only; whether the capsule takes presses is set on the capsule by the code
    // that makes this button.
    m_button->setTitleHidden(running);
    m_spinner->setVisible(running);
}

QSize BranchActionButton::sizeHint() const
{
    return m_button->sizeHint();
}

void BranchActionButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No layout holds the two children, so each resize has to place them by hand.
    m_button->setGeometry(rect());
    const int side = SmallProgressIndicator::side;
    m_spinner->setGeometry(QRect(rect().center() - QPoint(side / 2, side / 2), QSize(side, side)));
}

} // namespace vosk
