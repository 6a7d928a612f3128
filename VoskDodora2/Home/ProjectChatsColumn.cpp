/*
 * Shows the chats of the project that setProject() last named, rebuilding the rows when that
 * project changes or the chat store reports a change. Without a project the list is empty and the
 * button disabled. Clicks and activated rows leave as signals carrying an ID.
 */
#include "Home/ProjectChatsColumn.h"

#include "Storage/ChatStore.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vosk {

namespace {
constexpr int chatIDRole = Qt::UserRole;
} // namespace

ProjectChatsColumn::ProjectChatsColumn(duzudevi::ChatStore& chats, QWidget* parent)
    : QWidget(parent)
    , m_chats(chats)
    , m_newChat(new QPushButton(tr("New Chat"), this))
    , m_list(new QListWidget(this))
{
    setFixedWidth(width);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_newChat);
    layout->addWidget(new QLabel(tr("Chats"), this));
    layout->addWidget(m_list);
    connect(m_newChat, &QPushButton::clicked, this, [this] {
        if (m_projectID)
            emit newChatRequested(*m_projectID);
    });
    // Activation is a double click or Enter on many platforms; merely moving through the rows
    // opens nothing.
    connect(m_list, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { emit chatChosen(item->data(chatIDRole).toString()); });
    connect(&m_chats, &duzudevi::ChatStore::threadsChanged, this, &ProjectChatsColumn::reload);
    reload();
}

void ProjectChatsColumn::setProject(std::optional<QString> projectID)
{
    // Naming the same project again keeps the rows and their selection, which reload() would
    // discard.
    if (projectID == m_projectID)
        return;
    m_projectID = std::move(projectID);
    reload();
}

void ProjectChatsColumn::reload()
{
    m_list->clear();
    m_newChat->setEnabled(m_projectID.has_value());
    if (!m_projectID)
        return;
    for (const duzudevi::ChatThread& thread : m_chats.threadsWithContent(m_projectID)) {
        // Titles come from the chats' own text: shown plain.
        auto* item = new QListWidgetItem(thread.title, m_list);
        item->setData(chatIDRole, thread.id);
    }
}

} // namespace vosk
