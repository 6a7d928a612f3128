#pragma once

#include "Core/DeviceData/Contacts/ContactRecord.h"
#include "Core/DeviceData/EdsHeaders.h"

#include <QByteArray>
#include <QString>

#include <deque>
#include <vector>

namespace vosk {

// Searches of address books asked all at once: each runs on a thread of
// GLib's pool, which also reads the contacts it found into records, and the
// books (a local one read in this process, others by the service) answer them
// side by side, so the whole takes about as long as the slowest search, not
// as long as all of them one after another. Only on the Evolution Data
// Server thread.
class ContactSearches {
public:
    ContactSearches();
    // Waits for the searches not yet answered, after asking them to stop.
    ~ContactSearches();
    ContactSearches(const ContactSearches&) = delete;
    ContactSearches& operator=(const ContactSearches&) = delete;

    // Asks the client for the contacts the query matches; the records
    // name the address book by its uid.
    void start(EBookClient* client, EBookQuery* query, const QString& bookUid);
    // The records each search found, in the order the searches were
    // started, each in its address book's order. Throws AddressBookError
    // with what the first failed search, in that order, reported.
    std::vector<std::vector<ContactRecord>> answers();

private:
    // Written by the thread the search runs on until it is answered, and
    // read only after that on this one.
    struct Search {
        QString bookUid;
        QByteArray expression;
        bool answered = false;
        std::vector<ContactRecord> records;
        GError* error = nullptr;
    };

    static void run(GTask* task, gpointer client, gpointer search, GCancellable* cancellable);
    static void answered(GObject* client, GAsyncResult* result, gpointer search);
    void waitForAll();

    // The answers come to a main context of the searches' own, so that
    // waiting for them runs nothing else of the thread.
    GMainContext* m_context;
    GCancellable* m_cancellable;
    // A deque, so that a search stays where its answer is written.
    std::deque<Search> m_searches;
};

} // namespace vosk
