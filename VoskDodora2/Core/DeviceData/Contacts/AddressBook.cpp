#include "Core/DeviceData/Contacts/AddressBook.h"

#include "Core/DeviceData/Contacts/AddressBookError.h"
#include "Core/DeviceData/Contacts/ContactSearches.h"
#include "Core/DeviceData/EdsClientConnection.h"
#include "Core/DeviceData/EdsWorker.h"

#include <algorithm>
#include <map>

namespace vosk {

namespace {

// Connecting does not wait for a remote address book to come online: the
// wait would be answered by a status change delivered on this same thread,
// which is blocked in the call, so it would always last its full length. An
// address book not yet online answers from what it keeps and catches up
// by itself.
constexpr guint32 doNotWaitForConnection = guint32(-1);

// The clients opened so far, by source uid, kept for the life of the worker
// thread as the calendars' and task lists' are: opening an address book
// costs the service several calls, and a client already open answers at
// once. Only the EdsWorker thread touches it.
std::map<QString, GObjectRef<EBookClient>>& openAddressBookClients()
{
    static auto* clients = new std::map<QString, GObjectRef<EBookClient>>;
    return *clients;
}

// A client whose backend went away (the service ended) never answers again:
// it is forgotten, so that the next operation opens its address book anew.
void forgetClient(EClient* client, gpointer)
{
    std::map<QString, GObjectRef<EBookClient>>& clients = openAddressBookClients();
    const auto found = std::find_if(clients.begin(), clients.end(),
                                    [client](const auto& open) { return E_CLIENT(open.second.get()) == client; });
    if (found != clients.end())
        clients.erase(found);
}

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8 ? utf8 : "");
}

bool isShared(ESource* source, const std::optional<QStringList>& shared)
{
    return !shared || shared->contains(text(e_source_get_uid(source)));
}

[[noreturn]] void throwError(GError* error)
{
    AddressBookError failure(error);
    g_clear_error(&error);
    throw failure;
}

} // namespace

AddressBook::AddressBook(ESource* source)
    : m_source(source)
{
}

std::vector<AddressBook> AddressBook::all(const std::optional<QStringList>& shared)
{
    GList* sources = e_source_registry_list_enabled(EdsWorker::shared().registry(), E_SOURCE_EXTENSION_ADDRESS_BOOK);
    std::vector<AddressBook> books;
    for (GList* item = sources; item; item = item->next) {
        auto* source = static_cast<ESource*>(item->data);
        if (isShared(source, shared))
            books.push_back(AddressBook(static_cast<ESource*>(g_object_ref(source))));
    }
    g_list_free_full(sources, g_object_unref);
    std::stable_sort(books.begin(), books.end(), [](const AddressBook& one, const AddressBook& other) {
        return e_source_compare_by_display_name(one.m_source.get(), other.m_source.get()) < 0;
    });
    return books;
}

std::optional<AddressBook> AddressBook::withUid(const QString& uid, const std::optional<QStringList>& shared)
{
    ESource* source = e_source_registry_ref_source(EdsWorker::shared().registry(), uid.toUtf8().constData());
    if (!source)
        return std::nullopt;
    AddressBook book(source);
    if (!e_source_has_extension(source, E_SOURCE_EXTENSION_ADDRESS_BOOK) || !e_source_get_enabled(source)
        || !isShared(source, shared))
        return std::nullopt;
    return book;
}

AddressBook AddressBook::forNewContacts(const std::optional<QStringList>& shared)
{
    ESource* fallback = e_source_registry_ref_default_address_book(EdsWorker::shared().registry());
    if (fallback) {
        AddressBook book(fallback);
        if (isShared(fallback, shared))
            return book;
    }
    std::vector<AddressBook> books = all(shared);
    if (books.empty())
        throw AddressBookError(QStringLiteral("No address book on this computer is shared with Tarnwick."));
    return std::move(books.front());
}

QString AddressBook::uid() const
{
    return text(e_source_get_uid(m_source.get()));
}

bool AddressBook::isReadOnly()
{
    return e_client_is_readonly(E_CLIENT(client()));
}

EBookClient* AddressBook::client()
{
    if (m_client)
        return m_client.get();
    std::map<QString, GObjectRef<EBookClient>>& clients = openAddressBookClients();
    auto open = clients.find(uid());
    if (open == clients.end()) {
        GError* error = nullptr;
        EClient* connected
            = connectBookClient(EdsWorker::shared().registry(), m_source.get(), doNotWaitForConnection, &error);
        if (!connected)
            throwError(error);
        g_signal_connect(connected, "backend-died", G_CALLBACK(forgetClient), nullptr);
        open = clients.emplace(uid(), adoptGObject(E_BOOK_CLIENT(connected))).first;
    }
    m_client = open->second;
    return m_client.get();
}

void AddressBook::search(ContactSearches& searches, EBookQuery* query)
{
    searches.start(client(), query, uid());
}

OwnedContact AddressBook::contact(const QString& contactUid)
{
    EContact* found = nullptr;
    GError* error = nullptr;
    if (e_book_client_get_contact_sync(client(), contactUid.toUtf8().constData(), &found, nullptr, &error))
        return OwnedContact(found);
    if (g_error_matches(error, E_BOOK_CLIENT_ERROR, E_BOOK_CLIENT_ERROR_CONTACT_NOT_FOUND)) {
        g_clear_error(&error);
        return nullptr;
    }
    throwError(error);
}

QString AddressBook::add(EContact* contact)
{
    gchar* addedUid = nullptr;
    GError* error = nullptr;
    if (!e_book_client_add_contact_sync(client(), contact, E_BOOK_OPERATION_FLAG_NONE, &addedUid, nullptr, &error))
        throwError(error);
    const QString added = text(addedUid);
    g_free(addedUid);
    return added;
}

void AddressBook::modify(EContact* contact)
{
    GError* error = nullptr;
    if (!e_book_client_modify_contact_sync(client(), contact, E_BOOK_OPERATION_FLAG_NONE, nullptr, &error))
        throwError(error);
}

} // namespace vosk
