/*
 * Lists the model's sections as headers and rows, and shows a picked file as a page on the
 * navigation stack around the view. The model's signals drive showSections() and showEmptyState();
 * coming on screen and changes in the running chats ask it to scan. Opening runs from
 * setOpenedItem() to pushOpenedItem(), and followStack() reports the way back. m_openedItem says
 * what should be open and m_openedPage which page shows it, so the two have to be changed
 * together.
 */
#include "Screens/Artifacts/ArtifactsView.h"

#include "Core/RunningChats/RunningChats.h"
#include "Screens/Artifacts/ArtifactRow.h"
#include "Core/Artifacts/AppChatPlaces.h"
#include "Views/Controls/ContentUnavailableView.h"
#include "Views/Controls/NavigationStack.h"
#include "Screens/FileDetail/ProjectFileDetailView.h"
#include "Storage/ChatStore.h"
#include "Views/Style/TextStyles.h"
#include "Screens/Transcript/ColumnWidth.h"

#include <QLabel>
#include <QScrollArea>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <map>

namespace vosk {

namespace {

QLabel* unwrappedLabel(const QString& text, TextStyle style, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(TextStyles::font(style));
    return label;
}

} // namespace

ArtifactsView::Services ArtifactsView::Services::app()
{
    return {{&duzudevi::ChatStore::shared(), appChatPlaces()}, &RunningChats::shared()};
}

std::optional<QString> ArtifactsView::headerOf(const ArtifactSection& section, const ArtifactsModel::Filter& filter)
{
    if (filter.projectID)
        return std::nullopt;
    return section.title;
}

// Only services.model is moved from, so services.chatSessions can still be read in the body. When
// that pointer is null nothing is connected, and scans come only from showEvent().
ArtifactsView::ArtifactsView(std::optional<QString> projectID, std::optional<ArtifactItem> opening,
                             std::function<void(const QString& chatID)> openChat, Services services, QWidget* parent)
    : QWidget(parent)
    , m_model(new ArtifactsModel(projectID ? ArtifactsModel::Filter::project(*projectID) : ArtifactsModel::Filter::all(),
                                 std::move(services.model), this))
    , m_openChat(std::move(openChat))
    , m_openedItem(std::move(opening))
    , m_list(new QScrollArea(this))
    , m_content(new QWidget)
    , m_rows(new QVBoxLayout(m_content))
    , m_columnWidth(new ScrollColumnWidth(m_list))
    , m_emptyState(new ContentUnavailableView(tr("No Artifacts"), QStringLiteral("tray"),
                                              tr("Files the agent makes in a chat's scratchpad show here."), this))
{
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWidgetResizable(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list shows the background beneath it.
    m_list->viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    m_list->setWidget(m_content);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);

    m_emptyState->hide();

    connect(m_model, &ArtifactsModel::sectionsChanged, this, &ArtifactsView::showSections);
    connect(m_model, &ArtifactsModel::isLoadedChanged, this, &ArtifactsView::showEmptyState);
    // Every start or end of a turn, not the set as it is now.
    if (RunningChats* sessions = services.chatSessions)
        connect(sessions, &RunningChats::runningChatIDsChanged, m_model, &ArtifactsModel::scan);

    // The item asked for is pushed as soon as the host has put the view on its stack.
    if (m_openedItem)
        QTimer::singleShot(0, this, &ArtifactsView::pushOpenedItem);
}

// Passing std::nullopt closes the opened page and pushes nothing. Going from one file to another
// pops the first page, emits openedItemChanged() once and pushes the second.
void ArtifactsView::setOpenedItem(std::optional<ArtifactItem> item)
{
    if (m_openedItem == item)
        return;
    if (m_openedPage) {
        // Another item replaces the page of the one before.
        const int index = m_stack ? int(m_stack->pushedPages().indexOf(m_openedPage.data())) : -1;
        // Cleared before the pop, so that followStack() returns at once if the pop reaches it.
        // Otherwise it would take the pop for the user going back, reset the item and emit a
        // signal of its own.
        m_openedPage = nullptr;
        if (index >= 0)
            m_stack->popTo(index);
    }
    // Stored before the signal, so listeners that ask for the opened item get the new one.
    m_openedItem = std::move(item);
    emit openedItemChanged();
    pushOpenedItem();
}

// The layout also holds headers and a closing stretch. The stretch has no widget, and qobject_cast
// turns that null into null, so both are passed over.
QList<ArtifactRow*> ArtifactsView::rows() const
{
    QList<ArtifactRow*> shown;
    for (int index = 0; index < m_rows->count(); ++index) {
        if (auto* row = qobject_cast<ArtifactRow*>(m_rows->itemAt(index)->widget()))
            shown.append(row);
    }
    return shown;
}

QList<QLabel*> ArtifactsView::sectionHeaders() const
{
    QList<QLabel*> shown;
    for (int index = 0; index < m_rows->count(); ++index) {
        if (auto* header = qobject_cast<QLabel*>(m_rows->itemAt(index)->widget()))
            shown.append(header);
    }
    return shown;
}

void ArtifactsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Coming on screen, not a window coming back from being minimised.
    if (!event->spontaneous())
        m_model->scan();
}

// The empty state is in no layout and is fitted by hand. The size class follows the width of the
// whole window, not of this view.
void ArtifactsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_emptyState->setGeometry(rect());
    m_columnWidth->setSizeClass(horizontalSizeClassFor(window()->width()));
}

// Empties the layout and fills it again in the model's order, reusing rows by item id. If the rows
// were a and b and the model now gives a unchanged, b changed and a new c, then a's row is put
// back, b and c get new rows, and the old row of b is deleted at the end.
void ArtifactsView::showSections()
{
    // A row whose file is unchanged is kept; the others go.
    std::map<QString, ArtifactRow*> previous;
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (auto* row = qobject_cast<ArtifactRow*>(item->widget()))
            previous.emplace(row->item().id(), row);
        else
            delete item->widget();
        // takeAt() hands over the layout item but not its widget, so each is dealt with
        // separately. For the stretch the widget is null and deleting it does nothing.
        delete item;
    }
    const ArtifactsModel::Filter& filter = m_model->filter();
    for (const ArtifactSection& section : m_model->sections()) {
        if (const std::optional<QString> header = headerOf(section, filter)) {
            auto* label = unwrappedLabel(*header, TextStyle::Headline, m_content);
            label->setContentsMargins(0, 12, 0, 4);
            m_rows->addWidget(label);
        }
        for (const ArtifactItem& item : section.items) {
            const auto kept = previous.find(item.id());
            if (kept != previous.end() && kept->second->item() == item) {
                m_rows->addWidget(kept->second);
                // Out of the map, the row escapes the loop below that deletes what is left over.
                previous.erase(kept);
                continue;
            }
            m_rows->addWidget(new ArtifactRow(
                item, [this](const ArtifactItem& tapped) { setOpenedItem(tapped); },
                [this](const QString& chatID) { m_openChat(chatID); }, m_content));
        }
    }
    for (const auto& [id, row] : previous)
        delete row;
    // Holds the rows at the top when they are shorter than the viewport; the next rebuild takes it
    // out with everything else.
    m_rows->addStretch(1);
    showEmptyState();
}

// Called after a rebuild and when the loaded state changes, since the answer depends on both.
void ArtifactsView::showEmptyState()
{
    m_emptyState->setVisible(showsEmptyState(m_model->isLoaded(), !m_model->sections().empty()));
    m_emptyState->raise();
}

// Does nothing when a page is already up, so the delayed call from the constructor can't push a
// second one. Without a stack around the view the item stays set but no page is made.
void ArtifactsView::pushOpenedItem()
{
    if (!m_openedItem || m_openedPage)
        return;
    NavigationStack* stack = NavigationStack::of(this);
    if (!stack)
        return;
    // Connects once for a given stack; connecting on every push would run followStack() several
    // times for one change.
    if (m_stack != stack) {
        m_stack = stack;
        connect(stack, &NavigationStack::pathChanged, this, &ArtifactsView::followStack);
    }
    auto* page = new ProjectFileDetailView(m_openedItem->rootURL, m_openedItem->fileURL);
    m_openedPage = page;
    stack->push(page);
}

// Runs on every change of the stack's path. Pages pushed on top of the file's page change nothing
// here, because that page is still among the pushed ones.
void ArtifactsView::followStack()
{
    // Going back from the file clears the opened item.
    if (!m_openedPage || !m_stack || m_stack->pushedPages().contains(m_openedPage.data()))
        return;
    m_openedPage = nullptr;
    if (m_openedItem) {
        m_openedItem.reset();
        emit openedItemChanged();
    }
}

} // namespace vosk
