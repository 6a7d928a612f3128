/*
 * Builds a read-only page from a state worked out once in the constructor; later changes in the
 * store do not reach a page that is already open. The constructor sets the navigation title, then
 * stacks the sections in a scroll area. The helpers above it make labels and wrap them in rows
 * with equal margins, and the label pointers are kept for the accessors.
 */
#include "Screens/Integrations/IntegrationToolDetail.h"

#include "Integrations/IntegrationStore.h"
#include "Screens/Integrations/IntegrationPageSections.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/PlainLabel.h"
#include "Views/Style/TextColor.h"
#include "Views/Symbols/StandardColor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vosk {

namespace {

using IntegrationPageSections::rowMargin;
using IntegrationPageSections::secondaryLabel;
using IntegrationPageSections::section;

// Hands back the label it was given, so it can be wrapped around the call that makes one.
QLabel* selectable(QLabel* label)
{
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QLabel* monospaced(const QString& text, QWidget* parent)
{
    QLabel* label = plainLabel(text, TextStyle::Footnote, parent);
    label->setFont(TextStyles::monospacedFont(TextStyle::Footnote));
    return selectable(label);
}

// A row with its label leading and its content trailing.
QWidget* labelledRow(const QString& title, QLabel* content, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(rowMargin, rowMargin, rowMargin, rowMargin);
    layout->addWidget(plainLabel(title, TextStyle::Body, row));
    layout->addStretch();
    // The label was made as a child of the page's content; from here the row owns it and destroys
    // it.
    content->setParent(row);
    content->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    layout->addWidget(content);
    return row;
}

QWidget* contentRow(QLabel* content, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(rowMargin, rowMargin, rowMargin, rowMargin);
    content->setParent(row);
    layout->addWidget(content);
    return row;
}

} // namespace

IntegrationToolDetail::IntegrationToolDetail(duzudevi::CatalogTool tool, duzudevi::Integration integration,
                                             duzudevi::IntegrationStore& store, QWidget* parent)
    : QWidget(parent)
    , m_state(IntegrationToolDetailState::make(tool, IntegrationTools::Entry::make(integration, store)))
{
    NavigationItem::of(this)->setTitle(m_state.title);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    // Lets the content take the width of the scroll area; otherwise it would keep its own size and
    // not follow the page.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* sections = new QVBoxLayout(content);
    sections->setContentsMargins(20, 16, 20, 20);
    sections->setSpacing(20);
    // The layout is already on the content here, as Qt requires: one added after setWidget() would
    // leave the content invisible.
    scroll->setWidget(content);
    layout->addWidget(scroll);

    m_calledAs = monospaced(m_state.calledAs, content);
    QList<QWidget*> first{labelledRow(tr("Called As"), m_calledAs, content)};
    // Without the server's word the row is left out and the section holds "Called As" alone, so
    // the page makes no claim either way.
    if (m_state.showsChangesNothing) {
        m_changes = plainLabel(tr("Nothing (says the server)"), TextStyle::Body, content);
        first.append(labelledRow(tr("Changes"), m_changes, content));
    }
    sections->addWidget(section({}, first, {}, content));

    // A real description can be selected with the mouse; the "None" that stands in for it is a
    // secondary label and is not made selectable.
    m_description = m_state.description ? selectable(plainLabel(*m_state.description, TextStyle::Subheadline, content))
                                        : secondaryLabel(tr("None"), TextStyle::Body, content);
    sections->addWidget(section(tr("Description"), {contentRow(m_description, content)}, {}, content));

    m_parameters = monospaced(m_state.parameters, content);
    sections->addWidget(section(tr("Parameters"), {contentRow(m_parameters, content)}, {}, content));
    // Takes up the spare height, so that short sections stay at the top of a tall page.
    sections->addStretch();
}

} // namespace vosk
