/*
 * Builds the sheet's controls once and then redraws them from the branch state and a few members
 * through updateForm(), which runs on each edit, choice or state signal. Two coroutines talk to
 * the branch state: one asks on opening whether uncommitted changes exist, the other creates the
 * branch. Both hold guarded pointers, because the sheet or the state may be gone when an answer
 * arrives. The decisions about start points, footer and request are left to NewBranchForm.
 */
#include "Screens/Repositories/NewBranchSheet.h"

#include "Core/Repositories/ProjectBranchState.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Views/Controls/PlainLabel.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Views/Style/NoltTint.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include "Foundation/TaskLauncher.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vosk {

namespace {

constexpr int formMargin = 20;
constexpr int sectionSpacing = 16;
constexpr int markSide = 18;

// Changes the text color in this widget's own palette only; its other colors stay as they were.
void colorText(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

} // namespace

// Half the window's height, but at least smallestHeight where the window has room for it, and
// never more than the window. A window of 400 by 600 gives 400 by 360, one of 800 by 1000 gives
// 520 by 500, and one 300 high gives a height of 300.
QSize NewBranchSheet::detentSize(const QSize& window)
{
    return {std::min(window.width(), pageWidth), std::max(window.height() / 2, std::min(window.height(), smallestHeight))};
}

// Returns at once, since open() does not block. The pointer is valid only until the sheet closes,
// so a caller that keeps it needs a QPointer.
NewBranchSheet* NewBranchSheet::present(ProjectBranchState* state, QWidget* window)
{
    auto* sheet = new NewBranchSheet(state, window);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    return sheet;
}

// The base is taken from the head as it is now and is not replaced when the head changes later. If
// the head is still unknown, the base stays empty until the person picks one. The widgets are made
// without a parent and get theirs from the layouts in makeForm() or from the toolbar.
NewBranchSheet::NewBranchSheet(ProjectBranchState* state, QWidget* window)
    : QDialog(window)
    , m_state(state)
    , m_base(NewBranchForm::initialBase(state ? state->head() : std::nullopt))
    , m_name(new QLineEdit)
    , m_error(plainLabel(QString(), TextStyle::Footnote, nullptr))
    , m_fromRow(new QWidget)
    , m_from(new QComboBox)
    , m_bringChanges(new QPushButton)
    , m_bringChangesMark(new QLabel)
    , m_footer(plainLabel(QString(), TextStyle::Footnote, nullptr))
    , m_close(new VoskToolbarIconButton(tr("Close"), QStringLiteral("xmark"), false, false, false, false, {}))
    , m_create(new VoskToolbarIconButton(tr("Create"), QStringLiteral("checkmark"), false, true, false, false, {}))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("New Branch"));
    m_close->setAction([this] { reject(); });
    m_create->setAction([this] { create(); });

    QWidget* form = makeForm();
    NavigationItem* item = NavigationItem::of(form);
    item->setTitle(tr("New Branch"));
    item->setLeading({m_close});
    item->setTrailing({m_create});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new NavigationStack(form, this));
    if (window)
        resize(detentSize(window->window()->size()));

    // Each of these signals can change the start points, the footer or the busy mark, so they all
    // lead to the same full redraw.
    if (m_state) {
        for (auto signal : {&ProjectBranchState::headChanged, &ProjectBranchState::branchesChanged,
                            &ProjectBranchState::remoteBranchesChanged, &ProjectBranchState::activityChanged})
            connect(m_state, signal, this, &NewBranchSheet::updateForm);
    }
    updateForm();
    m_name->setFocus();
    // The answer comes later; until then m_hasChanges is false, so the button for bringing changes
    // and the footer stay hidden.
    duzudevi::launchTask(this, QStringLiteral("new_branch_check_changes"),
                         [sheet = QPointer(this), state = m_state] { return checkChanges(sheet, state); });
}

QWidget* NewBranchSheet::makeForm()
{
    auto* form = new QWidget;
    m_name->setPlaceholderText(QStringLiteral("branch-name"));
    m_name->setFont(TextStyles::monospacedFont(TextStyle::Body));
    connect(m_name, &QLineEdit::textChanged, this, &NewBranchSheet::updateForm);
    connect(m_name, &QLineEdit::returnPressed, this, &NewBranchSheet::create);
    colorText(m_error, standardColor(StandardColor::red, m_error->palette()));
    m_error->hide();

    m_from->setFont(TextStyles::monospacedFont(TextStyle::Body));
    // The activated signal comes only from the person's choice, not from setCurrentIndex().
    // Refilling the list in updateStartPoints() therefore can't overwrite m_base or start a loop
    // of updates.
    connect(m_from, &QComboBox::activated, this, [this](int index) {
        m_base = m_from->itemText(index);
        updateForm();
    });
    auto* fromLayout = new QFormLayout(m_fromRow);
    fromLayout->setContentsMargins(0, 0, 0, 0);
    fromLayout->addRow(tr("From"), m_from);

    m_bringChanges->setFlat(true);
    m_bringChanges->setAccessibleName(tr("Bring uncommitted changes"));
    // The button has no text of its own: a label and the mark are laid out inside it. That is why
    // it needs the accessible name above and the minimum height below, which its empty text would
    // not give it.
    auto* bringLayout = new QHBoxLayout(m_bringChanges);
    bringLayout->addWidget(plainLabel(tr("Bring uncommitted changes"), TextStyle::Body, m_bringChanges));
    bringLayout->addStretch(1);
    bringLayout->addWidget(m_bringChangesMark);
    m_bringChanges->setMinimumHeight(m_bringChanges->fontMetrics().height() * 2);
    // The button isn't checkable; m_bringsChanges holds the choice and updateForm() draws the mark
    // from it.
    connect(m_bringChanges, &QPushButton::clicked, this, [this] {
        m_bringsChanges = !m_bringsChanges;
        updateForm();
    });
    colorText(m_footer, standardColor(StandardColor::secondary, m_footer->palette()));

    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(formMargin, formMargin, formMargin, formMargin);
    layout->setSpacing(sectionSpacing / 2);
    layout->addWidget(m_name);
    layout->addWidget(m_error);
    layout->addSpacing(sectionSpacing);
    layout->addWidget(m_fromRow);
    layout->addWidget(m_bringChanges);
    layout->addWidget(m_footer);
    layout->addStretch(1);
    return form;
}

QStringList NewBranchSheet::startPoints() const
{
    if (!m_state)
        return {};
    return NewBranchForm::startPoints(m_state->head(), m_state->branchNames(), m_state->remoteBranches());
}

// Brings every changeable part of the form in line with the state and the members. It can be
// called at any time and also works without a branch state, which then counts as idle and without
// a head.
void NewBranchSheet::updateForm()
{
    const bool isBusy = m_state && m_state->activity().has_value();
    // Changes a copy of the button's present fields, so that its title, symbol and the rest are
    // kept.
    VoskToolbarIconButton::Fields fields = m_create->fields();
    fields.isLoading = isBusy;
    fields.isDisabled = m_name->text().trimmed().isEmpty();
    m_create->setFields(fields);

    updateStartPoints();
    m_bringChanges->setVisible(m_hasChanges);
    m_bringChangesMark->setPixmap(
        (m_bringsChanges ? SystemSymbols::icon(QStringLiteral("checkmark.circle.fill"), NoltTint::shared().tintColor(palette()))
                         : SystemSymbols::icon(QStringLiteral("circle"), standardColor(StandardColor::secondary, palette())))
            .pixmap(markSide, markSide));
    const std::optional<QString> footer =
        NewBranchForm::changesFooter(m_state ? m_state->head() : std::nullopt, m_hasChanges, m_bringsChanges);
    m_footer->setText(footer.value_or(QString()));
    m_footer->setVisible(footer.has_value());
}

void NewBranchSheet::updateStartPoints()
{
    const QStringList points = startPoints();
    m_fromRow->setVisible(!points.isEmpty());
    QStringList shown;
    for (int index = 0; index < m_from->count(); ++index)
        shown.append(m_from->itemText(index));
    // The list is rebuilt only when it differs, so typing a name, which also leads here, doesn't
    // reset the picker.
    if (shown != points) {
        m_from->clear();
        m_from->addItems(points);
    }
    // A choice not (yet) among the points shows none.
    m_from->setCurrentIndex(int(points.indexOf(m_base)));
}

// Return in the name field comes here without passing the Create button, so the button's disabled
// or loading look is no protection. The request is therefore checked again here for an empty name
// and a running action.
void NewBranchSheet::create()
{
    if (!m_state)
        return;
    const std::optional<NewBranchForm::Request> request = NewBranchForm::request(
        m_name->text(), m_base, startPoints(), m_hasChanges, m_bringsChanges, m_state->activity().has_value());
    if (!request)
        return;
    // Clears the failure of the previous attempt before the new one starts.
    showError(std::nullopt);
    // The creation belongs to the branch state: it runs on when the sheet closes.
    duzudevi::launchTask(m_state, QStringLiteral("new_branch_create"),
                         [sheet = QPointer(this), state = m_state, request = *request] { return runCreation(sheet, state, request); });
}

// Static and given its pointers by value, so the coroutine keeps its own copies and touches no
// member of a sheet that may be deleted while it waits.
QCoro::Task<> NewBranchSheet::checkChanges(QPointer<NewBranchSheet> sheet, QPointer<ProjectBranchState> state)
{
    if (!state)
        co_return;
    const bool hasChanges = co_await state->hasUncommittedChanges();
    if (!sheet)
        co_return;
    sheet->m_hasChanges = hasChanges;
    sheet->m_hasCheckedChanges = true;
    sheet->updateForm();
}

// The state is checked before the call and the sheet after it. If the sheet was closed meanwhile,
// the branch is still created but its result, a failure included, is shown nowhere.
QCoro::Task<> NewBranchSheet::runCreation(QPointer<NewBranchSheet> sheet, QPointer<ProjectBranchState> state,
                                          NewBranchForm::Request request)
{
    if (!state)
        co_return;
    const std::optional<QString> failure = co_await state->createBranch(request.name, request.startPoint, request.bringChanges);
    if (!sheet)
        co_return;
    // An empty optional from createBranch() means success; otherwise it holds the message to show,
    // and the sheet stays open for another try.
    if (failure)
        sheet->showError(failure);
    else
        sheet->accept();
}

// Without a message the label is hidden as well as emptied, so it takes no room in the layout.
void NewBranchSheet::showError(const std::optional<QString>& message)
{
    m_error->setText(message.value_or(QString()));
    m_error->setVisible(message.has_value());
}

} // namespace vosk
