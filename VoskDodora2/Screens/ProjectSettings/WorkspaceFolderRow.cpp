/*
 * Shows a used project as an icon with two lines of text, and turns the Delete key and the context
 * menu into one removal signal; it removes nothing itself. The abbreviated folder is worked out
 * once at construction and kept whole. The label gets a copy of it, cut anew to the label's width,
 * at construction and after each resize.
 */
#include "Screens/ProjectSettings/WorkspaceFolderRow.h"

#include "Core/Approvals/AbbreviatingHome.h"
#include "Core/ProjectIcons/ProjectIconStore.h"
#include "Projects/ProjectModel.h"
#include "Screens/ProjectSettings/SettingsRow.h"
#include "Views/Controls/ProjectIcon/ProjectIcon.h"
#include "Views/Style/TextColor.h"
#include "Views/Style/TextStyles.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace vosk {

namespace {

constexpr int usedIconSize = 30;
constexpr int usedIconCornerRadius = 7;
constexpr int usedRowSpacing = 12;

// Zero minimum width and the Ignored policy let a line become narrower than its text, so a long
// folder is cut and does not widen the row. Plain text shows markup characters in a name as they
// are.
QLabel* usedRowLine(TextStyle style, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(TextStyles::font(style));
    label->setMinimumWidth(0);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

} // namespace

// The project must not be null: its path and name are read here. The path comes from m_used, since
// the parameter has already been moved from.
WorkspaceFolderRow::WorkspaceFolderRow(std::shared_ptr<duzudevi::ProjectModel> used, QWidget* parent)
    : QWidget(parent)
    , m_used(std::move(used))
    , m_path(abbreviatingHome(m_used->path()))
    , m_name(usedRowLine(TextStyle::Body, this))
    , m_pathLabel(usedRowLine(TextStyle::Footnote, this))
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(m_used->name());
    setAccessibleDescription(m_path);
    m_name->setText(m_used->name());
    setTextColor(m_pathLabel, standardColor(StandardColor::secondary, palette()));

    auto* text = new QVBoxLayout;
    text->setSpacing(1);
    text->addWidget(m_name);
    text->addWidget(m_pathLabel);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(SettingsRow::paddingX, SettingsRow::paddingY, SettingsRow::paddingX, SettingsRow::paddingY);
    layout->setSpacing(usedRowSpacing);
    layout->addWidget(new ProjectIcon(m_used.get(), usedIconSize, usedIconCornerRadius, false, ProjectIconStore::shared(), this));
    layout->addLayout(text, 1);
    elidePath();
}

QMenu* WorkspaceFolderRow::makeContextMenu()
{
    auto* menu = new QMenu;
    QAction* remove = menu->addAction(SystemSymbols::icon(QStringLiteral("minus.circle"),
                                                          standardColor(StandardColor::red, palette())),
                                      tr("Remove"));
    connect(remove, &QAction::triggered, this, &WorkspaceFolderRow::removeRequested);
    return menu;
}

void WorkspaceFolderRow::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeContextMenu();
    // popup() returns at once, so the menu has to outlive this function and deletes itself on
    // closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void WorkspaceFolderRow::keyPressEvent(QKeyEvent* event)
{
    // Delete with a modifier, such as Shift, goes on to the base class.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        emit removeRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WorkspaceFolderRow::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void WorkspaceFolderRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    elidePath();
}

void WorkspaceFolderRow::elidePath()
{
    // A label without width gets the path's full length as room. Cutting starts from m_path, not
    // from the label's text, so a wider row shows the lost part again.
    const int room = m_pathLabel->width() > 0 ? m_pathLabel->width() : m_pathLabel->fontMetrics().horizontalAdvance(m_path);
    m_pathLabel->setText(m_pathLabel->fontMetrics().elidedText(m_path, Qt::ElideMiddle, room));
}

} // namespace vosk
