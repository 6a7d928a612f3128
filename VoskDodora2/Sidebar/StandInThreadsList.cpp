/*
 * Mirrors the chat store as list items, each carrying its chat id under Qt::UserRole; clicks and
 * lookups go by that id, not by the title, which may repeat. A store change rebuilds the whole
 * list.
 */
#include "Sidebar/StandInThreadsList.h"

#include "Storage/ChatStore.h"

namespace vosk {

StandInThreadsList::StandInThreadsList(QWidget* parent)
    : QListWidget(parent)
{
    setFrameShape(QFrame::NoFrame);
    connect(&duzudevi::ChatStore::shared(), &duzudevi::ChatStore::threadsChanged, this, &StandInThreadsList::reload);
    connect(this, &QListWidget::itemClicked, this,
        [this](QListWidgetItem* item) { emit chatOpened(item->data(Qt::UserRole).toString()); });
    reload();
}

QListWidgetItem* StandInThreadsList::itemOfChat(const QString& chatID) const
{
    for (int row = 0; row < count(); ++row)
        if (item(row)->data(Qt::UserRole).toString() == chatID)
            return item(row);
    return nullptr;
}

// Item texts are drawn as plain text, so a title that looks like markup
// shows as typed.
void StandInThreadsList::reload()
{
    // Clearing deletes the items, so a pointer from itemOfChat must not be kept across a store
    // change.
    clear();
    for (const duzudevi::ChatThread& thread : duzudevi::ChatStore::shared().chatThreads()) {
        // Passing the list as parent also appends the item.
        auto* item = new QListWidgetItem(thread.title, this);
        item->setData(Qt::UserRole, thread.id);
    }
}

} // namespace vosk
