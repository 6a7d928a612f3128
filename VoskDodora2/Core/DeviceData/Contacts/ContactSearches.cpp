#include "Core/DeviceData/Contacts/ContactSearches.h"

#include "Core/DeviceData/Contacts/AddressBookError.h"

#include <algorithm>

namespace vosk {

ContactSearches::ContactSearches()
    : m_context(g_main_context_new())
    , m_cancellable(g_cancellable_new())
{
}

ContactSearches::~ContactSearches()
{
    g_cancellable_cancel(m_cancellable);
    waitForAll();
    for (Search& search : m_searches)
        g_clear_error(&search.error);
    g_object_unref(m_cancellable);
    g_main_context_unref(m_context);
}

void ContactSearches::start(EBookClient* client, EBookQuery* query, const QString& bookUid)
{
    Search& search = m_searches.emplace_back();
    search.bookUid = bookUid;
    gchar* expression = e_book_query_to_string(query);
    search.expression = QByteArray(expression);
    g_free(expression);
    // The answer comes to the main context that is the thread's own when
    // the search starts; only then, so that clients opened in between keep
    // the thread's usual one for their notices.
    g_main_context_push_thread_default(m_context);
    GTask* task = g_task_new(client, m_cancellable, &ContactSearches::answered, &search);
    g_main_context_pop_thread_default(m_context);
    g_task_set_task_data(task, &search, nullptr);
    g_task_run_in_thread(task, &ContactSearches::run);
    g_object_unref(task);
}

// On a thread of GLib's pool, as the client library's own asynchronous
// search runs. Reading the cards into records takes longer than the search
// of a book itself when many match, so each search reads its own there,
// side by side with the others.
void ContactSearches::run(GTask* task, gpointer client, gpointer data, GCancellable* cancellable)
{
    auto* search = static_cast<Search*>(data);
    GSList* contacts = nullptr;
    if (e_book_client_get_contacts_sync(E_BOOK_CLIENT(client), search->expression.constData(), &contacts,
                                        cancellable, &search->error)) {
        for (GSList* item = contacts; item; item = item->next)
            search->records.push_back(ContactRecord::fromContact(static_cast<EContact*>(item->data), search->bookUid));
    }
    g_slist_free_full(contacts, g_object_unref);
    g_task_return_boolean(task, TRUE);
}

void ContactSearches::answered(GObject*, GAsyncResult*, gpointer search)
{
    static_cast<Search*>(search)->answered = true;
}

void ContactSearches::waitForAll()
{
    while (std::any_of(m_searches.begin(), m_searches.end(), [](const Search& search) { return !search.answered; }))
        g_main_context_iteration(m_context, TRUE);
}

std::vector<std::vector<ContactRecord>> ContactSearches::answers()
{
    waitForAll();
    std::vector<std::vector<ContactRecord>> found;
    for (Search& search : m_searches) {
        if (search.error)
            throw AddressBookError(search.error);
        found.push_back(std::move(search.records));
    }
    return found;
}

} // namespace vosk
