#include "Core/DeviceData/Contacts/SystemContactsStore.h"

#include "Core/DeviceData/Contacts/AddressBook.h"
#include "Core/DeviceData/Contacts/AddressBookError.h"
#include "Core/DeviceData/Contacts/ContactSearches.h"
#include "Core/DeviceData/DeviceAccessControl.h"
#include "Core/DeviceData/DeviceToolError.h"
#include "Core/DeviceData/EdsWorker.h"

#include <QSet>

#include <algorithm>
#include <functional>

namespace vosk {

namespace {

using SharedBooks = std::optional<QStringList>;

struct QueryRelease {
    void operator()(EBookQuery* query) const { e_book_query_unref(query); }
};
using OwnedQuery = std::unique_ptr<EBookQuery, QueryRelease>;

// "<address book uid>/<contact uid>", split at the first slash.
struct ContactId {
    QString bookUid;
    QString contactUid;

    static std::optional<ContactId> parse(const QString& id)
    {
        const qsizetype slash = id.indexOf(QLatin1Char('/'));
        if (slash <= 0 || slash == id.size() - 1)
            return std::nullopt;
        return ContactId{id.left(slash), id.mid(slash + 1)};
    }
};

bool hasNumericCharacter(const QString& text)
{
    const QList<uint> characters = text.toUcs4();
    return std::any_of(characters.begin(), characters.end(), [](uint character) { return QChar::isNumber(character); });
}

OwnedQuery nameQuery(const QByteArray& words)
{
    EBookQuery* fields[] = {
        e_book_query_field_test(E_CONTACT_FULL_NAME, E_BOOK_QUERY_CONTAINS, words.constData()),
        e_book_query_field_test(E_CONTACT_GIVEN_NAME, E_BOOK_QUERY_CONTAINS, words.constData()),
        e_book_query_field_test(E_CONTACT_FAMILY_NAME, E_BOOK_QUERY_CONTAINS, words.constData()),
        e_book_query_field_test(E_CONTACT_NICKNAME, E_BOOK_QUERY_CONTAINS, words.constData()),
    };
    return OwnedQuery(e_book_query_or(std::size(fields), fields, true));
}

// How many of a national number's last digits the address book looks for in
// the stored text before it compares numbers. Only the last ones: reading a
// number can rewrite its first digits (a trunk prefix that stands for others),
// never its last.
constexpr qsizetype endingDigitCount = 4;

// The letters on the key of each digit, for numbers written in words.
const char* const lettersOnKey[] = {"", "", "abc", "def", "ghi", "jkl", "mno", "pqrs", "tuv", "wxyz"};

// A pattern of the stored text (lower case, as the address book keeps it
// for searching) that every way of writing a number ending in these digits
// matches: each digit as itself, a letter on its key or any character past
// ASCII (the digits of other scripts), with no ASCII digit between them or
// right after the last, as an extension or a second number starts with a
// mark of its own. None for a national number that is not digits.
std::optional<QByteArray> numberEndingPattern(const QByteArray& nationalNumber)
{
    if (nationalNumber.isEmpty()
        || !std::all_of(nationalNumber.begin(), nationalNumber.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    QList<QByteArray> digits;
    for (char digit : nationalNumber.right(endingDigitCount))
        digits.append("(?:[" + QByteArray(1, digit) + lettersOnKey[digit - '0'] + "]|[^\\x00-\\x7f])");
    return digits.join("[^0-9]*") + "(?![0-9])";
}

// The address book compares numbers by parsing every stored one, which
// takes it far longer than any other test. Its own pattern test of the
// number's last digits comes first, so that only the few numbers it lets
// through are parsed; the comparison alone decides which of them match.
OwnedQuery nationalNumberQuery(const gchar* international)
{
    OwnedQuery equal(e_book_query_field_test(E_CONTACT_TEL, E_BOOK_QUERY_EQUALS_NATIONAL_PHONE_NUMBER, international));
    EPhoneNumber* asked = e_phone_number_from_string(international, nullptr, nullptr);
    if (!asked)
        return equal;
    gchar* national = e_phone_number_get_national_number(asked);
    e_phone_number_free(asked);
    const std::optional<QByteArray> ending = numberEndingPattern(QByteArray(national));
    g_free(national);
    if (!ending)
        return equal;
    EBookQuery* tests[] = {
        e_book_query_field_test(E_CONTACT_TEL, E_BOOK_QUERY_REGEX_NORMAL, ending->constData()),
        equal.release(),
    };
    return OwnedQuery(e_book_query_and(std::size(tests), tests, true));
}

// A number the phone library can read is compared as a number, in its
// international form, whatever way it was written; other text is looked for
// inside the stored numbers.
OwnedQuery phoneQuery(const QByteArray& number)
{
    if (e_phone_number_is_supported()) {
        if (EPhoneNumber* parsed = e_phone_number_from_string(number.constData(), nullptr, nullptr)) {
            gchar* international = e_phone_number_to_string(parsed, E_PHONE_NUMBER_FORMAT_E164);
            e_phone_number_free(parsed);
            OwnedQuery query = nationalNumberQuery(international);
            g_free(international);
            return query;
        }
    }
    return OwnedQuery(e_book_query_field_test(E_CONTACT_TEL, E_BOOK_QUERY_CONTAINS, number.constData()));
}

// By name always, then by e-mail address when the query holds an at sign,
// then by phone number when it holds a numeric character. The query goes in
// only as a value of the tests, never as text of the expression.
std::vector<OwnedQuery> findQueries(const QString& query)
{
    const QByteArray utf8 = query.toUtf8();
    std::vector<OwnedQuery> queries;
    queries.push_back(nameQuery(utf8));
    if (query.contains(QLatin1Char('@')))
        queries.emplace_back(e_book_query_field_test(E_CONTACT_EMAIL, E_BOOK_QUERY_IS, utf8.constData()));
    if (hasNumericCharacter(query))
        queries.push_back(phoneQuery(utf8));
    return queries;
}

// Every test of every address book is asked at once; the answers are
// taken in the order of the tests, and of the books within each.
std::vector<ContactRecord> findInAddressBooks(const QString& query, const SharedBooks& shared)
{
    std::vector<AddressBook> books = AddressBook::all(shared);
    const std::vector<OwnedQuery> tests = findQueries(query);
    ContactSearches searches;
    for (const OwnedQuery& test : tests) {
        for (AddressBook& book : books) {
            try {
                book.search(searches, test.get());
            } catch (const AddressBookError&) {
                // A book that cannot be opened fails the find as it did
                // when each search waited for the one before: only if no
                // search started before it failed first.
                searches.answers();
                throw;
            }
        }
    }
    std::vector<ContactRecord> found;
    QSet<QString> taken;
    for (std::vector<ContactRecord>& answer : searches.answers()) {
        for (ContactRecord& record : answer) {
            if (!taken.contains(record.id)) {
                taken.insert(record.id);
                found.push_back(std::move(record));
            }
        }
    }
    return found;
}

struct FoundContact {
    AddressBook book;
    OwnedContact contact;
};

std::optional<FoundContact> contactWithId(const QString& id, const SharedBooks& shared)
{
    const std::optional<ContactId> parts = ContactId::parse(id);
    if (!parts)
        return std::nullopt;
    std::optional<AddressBook> book = AddressBook::withUid(parts->bookUid, shared);
    if (!book)
        return std::nullopt;
    OwnedContact contact = book->contact(parts->contactUid);
    if (!contact)
        return std::nullopt;
    return FoundContact{std::move(*book), std::move(contact)};
}

std::optional<ContactRecord> readContact(const QString& id, const SharedBooks& shared)
{
    std::optional<FoundContact> found = contactWithId(id, shared);
    if (!found)
        return std::nullopt;
    return ContactRecord::fromContact(found->contact.get(), found->book.uid());
}

ContactRecord createContact(const ContactChanges& changes, const SharedBooks& shared)
{
    AddressBook book = AddressBook::forNewContacts(shared);
    OwnedContact contact(e_contact_new());
    changes.apply(contact.get());
    const QString uid = book.add(contact.get());
    e_contact_set(contact.get(), E_CONTACT_UID, uid.toUtf8().constData());
    return ContactRecord::fromContact(contact.get(), book.uid());
}

ContactRecord updateContact(const QString& id, const ContactChanges& changes, const SharedBooks& shared)
{
    std::optional<FoundContact> found = contactWithId(id, shared);
    if (!found)
        throw DeviceToolError(QStringLiteral("No contact has the id ") + id + QLatin1Char('.'));
    if (found->book.isReadOnly())
        throw DeviceToolError(QStringLiteral("The contact ") + id + QStringLiteral(" cannot be changed."));
    changes.apply(found->contact.get());
    found->book.modify(found->contact.get());
    return ContactRecord::fromContact(found->contact.get(), found->book.uid());
}

} // namespace

SystemContactsStore::SystemContactsStore(std::optional<QStringList> sharedAddressBooks)
    : m_sharedAddressBooks(std::move(sharedAddressBooks))
{
}

std::shared_ptr<SystemContactsStore> SystemContactsStore::withThePersonsChoice()
{
    return std::make_shared<SystemContactsStore>(
        DeviceAccessControl::shared().answers().allowedSubset(duzudevi::DeviceIntegrationKind::contacts));
}

QCoro::Task<std::vector<ContactRecord>> SystemContactsStore::find(QString query)
{
    std::function<std::vector<ContactRecord>()> job = [query, shared = m_sharedAddressBooks] {
        return findInAddressBooks(query, shared);
    };
    co_return co_await EdsWorker::shared().run<std::vector<ContactRecord>>(std::move(job));
}

QCoro::Task<std::optional<ContactRecord>> SystemContactsStore::contact(QString id)
{
    std::function<std::optional<ContactRecord>()> job = [id, shared = m_sharedAddressBooks] {
        return readContact(id, shared);
    };
    co_return co_await EdsWorker::shared().run<std::optional<ContactRecord>>(std::move(job));
}

QCoro::Task<ContactRecord> SystemContactsStore::create(ContactChanges changes)
{
    std::function<ContactRecord()> job = [changes, shared = m_sharedAddressBooks] {
        return createContact(changes, shared);
    };
    co_return co_await EdsWorker::shared().run<ContactRecord>(std::move(job));
}

QCoro::Task<ContactRecord> SystemContactsStore::update(QString id, ContactChanges changes)
{
    std::function<ContactRecord()> job = [id, changes, shared = m_sharedAddressBooks] {
        return updateContact(id, changes, shared);
    };
    co_return co_await EdsWorker::shared().run<ContactRecord>(std::move(job));
}

bool SystemContactsStore::isLimited() const
{
    return m_sharedAddressBooks.has_value();
}

} // namespace vosk
