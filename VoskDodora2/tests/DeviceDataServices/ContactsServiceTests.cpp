/*
 * Tests the contacts tools from JSON request to stored vCard: calls go through a
 * ContactsIntegration and a SystemContactsStore into the address books of Evolution Data Server.
 * Tests make address books of their own and pass the list of books a call may reach, or
 * std::nullopt for all of them. Two helpers bypass the tools on the EDS worker, one to read the
 * vCard as it is stored and one to add a vCard as another program would. The cases cover
 * searching, labels, partial updates, birthdays, limited access and recovery after the service
 * ends.
 */
#include "Core/DeviceData/Contacts/AddressBook.h"
#include "Core/DeviceData/Contacts/ContactsIntegration.h"
#include "Core/DeviceData/Contacts/SystemContactsStore.h"
#include "Core/DeviceData/DeviceAccessControl.h"
#include "Core/DeviceData/EdsHeaders.h"
#include "Core/DeviceData/EdsWorker.h"

#include "DeviceDataServices/LocalSources.h"
#include "Json/JsonText.h"
#include "RunTask.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QThread>
#include <QUuid>
#include <gtest/gtest.h>

#include <csignal>
#include <clocale>
#include <map>
#include <stdexcept>

using duzudevi::Json;
using testsupport::runTask;
using vosk::AddressBook;
using vosk::ContactsIntegration;
using vosk::EdsWorker;
using vosk::PackToolOutcome;
using vosk::SystemContactsStore;

namespace {

Json parsed(const QString& text)
{
    return duzudevi::JsonText::parse(text.toUtf8());
}

// A new local address book, as a person would add one.
QString addAddressBook(const QString& name)
{
    return vosk::testing::addLocalSource(name, E_SOURCE_EXTENSION_ADDRESS_BOOK);
}

// The contact's vCard as the address book keeps it.
QString storedVCard(const QString& id)
{
    // Looks the contact up without the tools, so a test can see how a value is stored and not just
    // how it is shown. The id is split at its first slash, with the address book's UID before it
    // and the contact's UID after it.
    std::function<QString()> job = [id] {
        const qsizetype slash = id.indexOf(QLatin1Char('/'));
        std::optional<AddressBook> book = AddressBook::withUid(id.left(slash), std::nullopt);
        if (!book)
            throw std::runtime_error("no such address book");
        vosk::OwnedContact contact = book->contact(id.mid(slash + 1));
        if (!contact)
            throw std::runtime_error("no such contact");
        // The returned text belongs to the caller. It is copied into a QString before g_free
        // releases it.
        gchar* text = e_vcard_to_string(E_VCARD(contact.get()), EVC_FORMAT_VCARD_30);
        const QString vcard = QString::fromUtf8(text);
        g_free(text);
        return vcard;
    };
    return runTask(EdsWorker::shared().run<QString>(std::move(job)));
}

// A contact written by another program, straight from its vCard.
QString addVCard(const QString& bookUid, const QString& vcard)
{
    // Goes around the tools' own checks and conversions, so the vCard can hold forms the tools
    // themselves would not write.
    std::function<QString()> job = [bookUid, vcard] {
        std::optional<AddressBook> book = AddressBook::withUid(bookUid, std::nullopt);
        if (!book)
            throw std::runtime_error("no such address book");
        vosk::OwnedContact contact(e_contact_new_from_vcard(vcard.toUtf8().constData()));
        // Joins the two UIDs with a slash, the same form of id the tools return, so the result can
        // be passed straight to "get".
        return bookUid + QLatin1Char('/') + book->add(contact.get());
    };
    return runTask(EdsWorker::shared().run<QString>(std::move(job)));
}

// Ends the address book service of the tests' private bus, as a crash
// would, and waits until the worker thread has heard of it. The bus starts
// the service again on the next call.
void endAddressBookService()
{
    // The bus name carries the interface version and must match the installed service; otherwise
    // there is no process to find.
    const QString service = QStringLiteral("org.gnome.evolution.dataserver.AddressBook10");
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    const uint pid = bus->servicePid(service).value();
    // Must come before the signal: kill with a pid of 0 would signal the whole process group of
    // the test run. An ASSERT only leaves this helper, so the calling test goes on after a failure
    // here.
    ASSERT_NE(pid, 0u);
    ASSERT_EQ(kill(pid_t(pid), SIGTERM), 0);
    // The signal only asks the process to end, so its name is polled every 20 ms for at most 20
    // seconds, until the bus has dropped it.
    const QDeadlineTimer deadline(std::chrono::seconds(20));
    while (bus->isServiceRegistered(service).value() && !deadline.hasExpired())
        QThread::msleep(20);
    ASSERT_FALSE(bus->isServiceRegistered(service).value());
    // The clients hear of it through the worker thread's main context.
    std::function<bool()> settle = [] {
        // The pause gives the bus's notice time to arrive. The loop then handles what is waiting
        // without blocking, and ends when an iteration finds nothing to do. It has to run on the
        // worker, whose thread-default context receives these events.
        QThread::msleep(200);
        while (g_main_context_iteration(g_main_context_get_thread_default(), FALSE)) {
        }
        return true;
    };
    runTask(EdsWorker::shared().run<bool>(std::move(settle)));
}

// Each test works in address books of its own. They stay until the test
// run's private bus and folders go: removing a source the address book
// factory still holds open can take the source registry down with it.
class ContactsService : public ::testing::Test {
protected:
    // The random part keeps the name unique even though the books of earlier tests remain. It also
    // means that the order of two such books by name is not predictable.
    static QString newAddressBook()
    {
        return addAddressBook(QStringLiteral("Test book ") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    }

    // Builds a new integration and store for every call, so only the address books carry state
    // from one call to the next. A list in "shared" limits the call to those books by UID, while
    // std::nullopt gives access to all.
    static PackToolOutcome call(std::optional<QStringList> shared, const char* tool, const QString& arguments)
    {
        ContactsIntegration integration(std::make_shared<SystemContactsStore>(std::move(shared)));
        return runTask(integration.call(QString::fromUtf8(tool), parsed(arguments)));
    }

    // The answer of a call that has to succeed.
    static Json answer(std::optional<QStringList> shared, const char* tool, const QString& arguments)
    {
        // A failed outcome throws instead of only being recorded, as its message is plain text
        // that cannot be read as the JSON the caller needs.
        const PackToolOutcome outcome = call(std::move(shared), tool, arguments);
        if (!outcome.success)
            throw std::runtime_error(outcome.message.toStdString());
        // Successful answers are expected as JSON on a single line.
        EXPECT_FALSE(outcome.message.contains(QLatin1Char('\n')));
        return parsed(outcome.message);
    }

    // The counterpart for calls that must be refused. It returns the message, so the test can
    // compare the exact words.
    static QString failure(std::optional<QStringList> shared, const char* tool, const QString& arguments)
    {
        const PackToolOutcome outcome = call(std::move(shared), tool, arguments);
        EXPECT_FALSE(outcome.success) << outcome.message.toStdString();
        return outcome.message;
    }
};

QString idOf(const Json& contact)
{
    // A contact without an id throws here, so a malformed answer ends the test at once.
    return QString::fromStdString(contact.at("id").get<std::string>());
}

// Works on a copy, so the caller's contact keeps its id.
Json withoutId(Json contact)
{
    contact.erase("id");
    return contact;
}

} // namespace

TEST_F(ContactsService, CreatedContactsAreFoundByNameEmailAndPhone)
{
    const QString book = newAddressBook();
    // Giving a list makes this limited access, which is why the searches below expect "limited" to
    // be true.
    const QStringList shared{book};
    const Json created = answer(shared, "create", R"({"given_name": "Ada", "family_name": "Lovelace",
        "job_title": "Analyst", "emails": [{"label": "work", "value": "ada@example.org"}],
        "phones": [{"label": "mobile", "value": "+44 20 7946 0018"}], "birthday": "1815-12-10"})")["created"];
    const QString id = idOf(created);
    // The contact's own part of the id is not known in advance, so only the book's prefix is
    // checked and the rest is compared without the id.
    EXPECT_TRUE(id.startsWith(book + QLatin1Char('/'))) << id.toStdString();
    EXPECT_EQ(withoutId(created), parsed(R"({"given_name": "Ada", "family_name": "Lovelace", "job_title": "Analyst",
        "emails": [{"label": "work", "value": "ada@example.org"}],
        "phones": [{"label": "mobile", "value": "+44 20 7946 0018"}], "birthday": "1815-12-10"})"));
    // Reading the contact back must give exactly what the creation reported, id included.
    EXPECT_EQ(answer(shared, "get", QStringLiteral(R"({"id": "%1"})").arg(id)), Json({{"contact", created}}));

    const Json foundOnce = Json({{"contacts", Json::array({created})}, {"limited", true}});
    // The family name in lower case, the start of the full name, the address in capitals, and the
    // phone number with other spacing and punctuation all have to lead to the same contact.
    for (const char* query : {"lovelace", "Ada Love", "ADA@example.org", "+442079460018", "+44 (20) 7946-0018"})
        EXPECT_EQ(answer(shared, "find", QStringLiteral(R"({"query": "%1"})").arg(QString::fromUtf8(query))), foundOnce)
            << query;
    // A search without matches is a success with an empty list, not a failure.
    const Json nothing = Json({{"contacts", Json::array()}, {"limited", true}});
    for (const char* query : {"Babbage", "bob@example.org", "+1 202 555 0100"})
        EXPECT_EQ(answer(shared, "find", QStringLiteral(R"({"query": "%1"})").arg(QString::fromUtf8(query))), nothing)
            << query;
}

TEST_F(ContactsService, PhoneNumbersWithoutACountryAreFoundHoweverTheyAreWritten)
{
    // Numbers without a country are read in the region of the locale's
    // addresses, which the C locale leaves to the phone library: the United States.
    const std::string addressLocale = setlocale(LC_ADDRESS, nullptr);
    // The old name was copied into a std::string first, because setlocale may reuse the storage it
    // returned.
    setlocale(LC_ADDRESS, "C");
    // The locale belongs to the whole process, so the guard puts it back however the test ends.
    const auto restore = qScopeGuard([&] { setlocale(LC_ADDRESS, addressLocale.c_str()); });
    const QStringList shared{newAddressBook()};
    // The number is stored without a country code, and so are the queries: both sides have to be
    // read in the same region to match.
    const Json created = answer(shared, "create", R"({"given_name": "Bea",
        "phones": [{"label": "home", "value": "(202) 555-0123"}]})")["created"];
    for (const char* query : {"202-555-0123", "2025550123", "(202) 555-0123"})
        EXPECT_EQ(answer(shared, "find", QStringLiteral(R"({"query": "%1"})").arg(QString::fromUtf8(query)))["contacts"],
                  Json::array({created}))
            << query;
    // One last digit differs, so neither a seven-digit query nor a lenient comparison may find the
    // contact.
    EXPECT_EQ(answer(shared, "find", R"({"query": "555-0124"})")["contacts"], Json::array());
}

TEST_F(ContactsService, QueriesStayValuesOfTheSearch)
{
    const QStringList shared{newAddressBook()};
    answer(shared, "create", R"({"given_name": "Ada", "emails": [{"value": "ada@example.org"}]})");
    // After JSON decoding the first query is: ada") (exists "email. Pasted unescaped into an EDS
    // search expression, it would close the string and add a clause of its own that matches Ada.
    // The last two are wildcards in other search languages and must be looked for as plain
    // characters. The contact has both a name and an address, so a query that got out of its
    // string would find it.
    for (const char* query : {R"(ada\") (exists \"email)", R"(\") #t (contains \"full_name\" \")", R"(*)", R"(%)"})
        EXPECT_EQ(answer(shared, "find", QStringLiteral(R"({"query": "%1"})").arg(QString::fromUtf8(query)))["contacts"],
                  Json::array())
            << query;
}

TEST_F(ContactsService, AContactMatchedByNameAndByEmailIsListedOnceAtItsFirstPlace)
{
    const QStringList shared{newAddressBook()};
    // Charles has the address only as an e-mail, while the second contact has it as its
    // organization as well, which stands in for a name.
    const Json charles = answer(shared, "create", R"({"given_name": "Charles",
        "emails": [{"value": "support@acme.test"}]})")["created"];
    const Json support = answer(shared, "create", R"({"organization": "support@acme.test",
        "emails": [{"value": "support@acme.test"}]})")["created"];
    // Matches by name come before matches by e-mail. The organization is therefore first although
    // it was created second, and its second match, by e-mail, does not list it again.
    EXPECT_EQ(answer(shared, "find", R"({"query": "support@acme.test"})")["contacts"], Json::array({support, charles}));
}

TEST_F(ContactsService, LabelsAreKeptAsTypesOrCustomLabelsAndShownAsWords)
{
    const QStringList shared{newAddressBook()};
    // Covers known labels in odd case ("Work", "MOBILE", "iphone"), a label with characters that
    // are special in a vCard, and an address with no label at all.
    const Json created = answer(shared, "create", R"({"given_name": "Grace", "emails": [
        {"label": "home", "value": "a@example.org"}, {"label": "Work", "value": "b@example.org"},
        {"label": "school", "value": "c@example.org"}, {"label": "other", "value": "d@example.org"},
        {"label": "MOBILE", "value": "e@example.org"}, {"label": "iphone", "value": "f@example.org"},
        {"label": "main", "value": "g@example.org"}, {"label": "Cot:tage; x,\n\"y\"", "value": "h@example.org"},
        {"value": "i@example.org"}],
        "phones": [{"label": "iPhone", "value": "+1 202 555 0101"}, {"label": "Cottage", "value": "+1 202 555 0102"}]})")["created"];
    const QString id = idOf(created);
    const Json read = answer(shared, "get", QStringLiteral(R"({"id": "%1"})").arg(id))["contact"];
    // The creation already reports the labels as they will be read later, not as they were typed.
    EXPECT_EQ(read, created);
    // Known labels come back in one fixed spelling whatever their case, so "MOBILE" is shown as
    // "mobile" and "iphone" as "iPhone". Custom labels keep every character, and a missing label
    // stays missing.
    EXPECT_EQ(read["emails"], parsed(R"([
        {"label": "home", "value": "a@example.org"}, {"label": "work", "value": "b@example.org"},
        {"label": "school", "value": "c@example.org"}, {"label": "other", "value": "d@example.org"},
        {"label": "mobile", "value": "e@example.org"}, {"label": "iPhone", "value": "f@example.org"},
        {"label": "main", "value": "g@example.org"}, {"label": "Cot:tage; x,\n\"y\"", "value": "h@example.org"},
        {"value": "i@example.org"}])"));
    EXPECT_EQ(read["phones"], parsed(R"([{"label": "iPhone", "value": "+1 202 555 0101"},
        {"label": "Cottage", "value": "+1 202 555 0102"}])"));

    const QString vcard = storedVCard(id);
    // In the file "mobile" is the type CELL, and a label without a type of its own is kept in an
    // X-ABLABEL line. There the semicolon, comma and line break are escaped while the colon is
    // not. The line break before the last plain EMAIL proves that it has neither a type nor a
    // group prefix.
    for (const char* line : {"EMAIL;TYPE=HOME:a@example.org", "EMAIL;TYPE=WORK:b@example.org",
                             "EMAIL;TYPE=CELL:e@example.org", "EMAIL;TYPE=\"X-IPHONE\":f@example.org",
                             "X-ABLABEL:Cot:tage\\; x\\,\\n\"y\"", "\nEMAIL:i@example.org", "X-ABLABEL:Cottage"})
        EXPECT_TRUE(vcard.contains(QString::fromUtf8(line))) << line << "\n" << vcard.toStdString();
}

TEST_F(ContactsService, UpdatesChangeOnlyWhatIsGiven)
{
    const QString book = newAddressBook();
    const QStringList shared{book};
    const Json created = answer(shared, "create", R"({"given_name": "Ada", "family_name": "Byron",
        "emails": [{"label": "Cottage", "value": "ada@example.org"}, {"value": "ada@example.net"}],
        "phones": [{"label": "home", "value": "+44 20 7946 0018"}], "birthday": "--12-10"})")["created"];
    const QString id = idOf(created);
    // Reads the contact anew each time, so an update is checked by what was stored and not by its
    // own answer alone.
    const auto get = [&] { return answer(shared, "get", QStringLiteral(R"({"id": "%1"})").arg(id))["contact"]; };

    // An e-mail entry with a label but no value is refused, and the contact must be left as it
    // was.
    EXPECT_EQ(failure(shared, "update", QStringLiteral(R"({"id": "%1", "emails": [{"label": "work"}]})").arg(id)),
              "emails[0] needs a value.");
    EXPECT_EQ(get(), created);

    // An id with no fields is a valid update that changes nothing.
    EXPECT_EQ(answer(shared, "update", QStringLiteral(R"({"id": "%1"})").arg(id))["updated"], created);
    EXPECT_EQ(get(), created);

    Json expected = created;
    expected["family_name"] = "Lovelace";
    // An empty list removes all the addresses, while fields left out of the request, here the
    // phones and the birthday, stay as they were.
    expected.erase("emails");
    EXPECT_EQ(answer(shared, "update", QStringLiteral(R"({"id": "%1", "family_name": "Lovelace", "emails": []})").arg(id))["updated"],
              expected);
    EXPECT_EQ(get(), expected);
    EXPECT_EQ(answer(shared, "find", R"({"query": "Ada Lovelace"})")["contacts"], Json::array({expected}));
    const QString vcard = storedVCard(id);
    // The first address had a custom label, kept in a line of its own. That line must go with the
    // address, or it would be left without anything to label.
    EXPECT_FALSE(vcard.contains(QStringLiteral("EMAIL")) || vcard.contains(QStringLiteral("X-ABLABEL")))
        << vcard.toStdString();
    // The display name follows the parts it is made of: "Ada Byron" becomes "Ada Lovelace", which
    // is also what the search above relies on.
    EXPECT_TRUE(vcard.contains(QStringLiteral("FN:Ada Lovelace"))) << vcard.toStdString();

    // A given list replaces the old one as a whole, so the home number disappears. The label-only
    // entry in the request is dropped beside a usable one, whereas the e-mail list that held
    // nothing else was refused.
    expected["phones"] = parsed(R"([{"label": "work", "value": "+1 202 555 0100"}])");
    expected["birthday"] = "1990-05-21";
    EXPECT_EQ(answer(shared, "update", QStringLiteral(R"({"id": "%1", "birthday": "1990-05-21",
        "phones": [{"label": "work", "value": "+1 202 555 0100"}, {"label": "home"}]})").arg(id))["updated"],
              expected);
    EXPECT_EQ(get(), expected);
}

TEST_F(ContactsService, UnknownIdsAreRefusedInTheToolsWords)
{
    const QString book = newAddressBook();
    const QStringList shared{book};
    // The four ids are an unknown contact in a real book, a book that does not exist, an id
    // without a slash, and a book with nothing after the slash.
    for (const QString& id : {book + QStringLiteral("/pas-id-nobody"), QStringLiteral("no-such-book/pas-id-1"),
                              QStringLiteral("pas-id-1"), book + QLatin1Char('/')}) {
        // The name is there for "update", so that it has something to change; "get" is sent the
        // same arguments.
        const QString arguments = QStringLiteral(R"({"id": "%1", "given_name": "Ada"})").arg(id);
        // Both tools repeat the id as it was given, so a malformed id and an unknown one read the
        // same to the caller.
        EXPECT_EQ(failure(std::nullopt, "get", arguments), QStringLiteral("No contact has the id ") + id + QLatin1Char('.'));
        EXPECT_EQ(failure(shared, "update", arguments), QStringLiteral("No contact has the id ") + id + QLatin1Char('.'));
    }
}

TEST_F(ContactsService, BirthdaysWithAndWithoutAYear)
{
    const QStringList shared{newAddressBook()};
    // One birthday in three forms: as given to the tool, as the tool shows it, and as the vCard
    // line that stores it.
    struct Case {
        const char* given;
        const char* shown;
        const char* stored;
    };
    // A birthday without a year is shown as --05-21 but stored as --0521, with no dash between
    // month and day. A single-digit month and day are accepted and padded, so 1990-5-1 becomes
    // 1990-05-01.
    for (const Case& test : {Case{"1990-05-21", "1990-05-21", "BDAY:1990-05-21"}, Case{"--05-21", "--05-21", "BDAY:--0521"},
                             Case{"1990-5-1", "1990-05-01", "BDAY:1990-05-01"}}) {
        const Json created = answer(shared, "create",
                                    QStringLiteral(R"({"given_name": "Ada", "birthday": "%1"})").arg(test.given))["created"];
        const QString id = idOf(created);
        EXPECT_EQ(answer(shared, "get", QStringLiteral(R"({"id": "%1"})").arg(id))["contact"]["birthday"], test.shown);
        EXPECT_TRUE(storedVCard(id).contains(QString::fromUtf8(test.stored))) << storedVCard(id).toStdString();
    }
}

TEST_F(ContactsService, ContactsFromOtherProgramsReadAsRecords)
{
    const QString book = newAddressBook();
    // Uses forms the tools' own contacts above do not have: an organization with a department, a
    // phone with two types, an address in parts with an escaped line break inside the street, and
    // a birthday without dashes.
    const QString id = addVCard(book, QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Grace Hopper\r\nN:Hopper;Grace\r\n"
                                                     "ORG:Navy;Research\r\nTITLE:Rear admiral\r\n"
                                                     "TEL;TYPE=WORK,FAX:+1 202 555 0199\r\n"
                                                     "ADR;TYPE=HOME:;Flat 2;1 Main St\\nBack door;Springfield;IL;62701;USA\r\n"
                                                     "BDAY:19061209\r\nEND:VCARD\r\n"));
    // Only the first part of ORG is shown. The types WORK and FAX join into "work fax". The
    // address parts are joined with commas, the empty post-office box is skipped and the line
    // break becomes a comma too. The birthday 19061209 reads as 1906-12-09.
    EXPECT_EQ(answer(QStringList{book}, "get", QStringLiteral(R"({"id": "%1"})").arg(id))["contact"],
              parsed(QStringLiteral(R"({"id": "%1", "given_name": "Grace", "family_name": "Hopper",
                  "organization": "Navy", "job_title": "Rear admiral",
                  "phones": [{"label": "work fax", "value": "+1 202 555 0199"}],
                  "addresses": [{"label": "home", "value": "Flat 2, 1 Main St, Back door, Springfield, IL, 62701, USA"}],
                  "birthday": "1906-12-09"})").arg(id)));
}

TEST_F(ContactsService, LimitedAccessReachesOnlyTheSharedAddressBooks)
{
    const QString first = newAddressBook();
    const QString second = newAddressBook();
    // A random family name shared by both contacts lets the unlimited search below find exactly
    // these two, whatever other tests have left in their books.
    const QString family = QStringLiteral("Shared") + QUuid::createUuid().toString(QUuid::Id128);
    const QString arguments = QStringLiteral(R"({"given_name": "%1", "family_name": "%2"})");
    const Json inFirst = answer(QStringList{first}, "create", arguments.arg(QStringLiteral("Ada"), family))["created"];
    const Json inSecond = answer(QStringList{second}, "create", arguments.arg(QStringLiteral("Bea"), family))["created"];
    EXPECT_TRUE(idOf(inFirst).startsWith(first + QLatin1Char('/')));
    EXPECT_TRUE(idOf(inSecond).startsWith(second + QLatin1Char('/')));

    const QString query = QStringLiteral(R"({"query": "%1"})").arg(family);
    // Both contacts match the query, but only the one in the shared book may be returned, with
    // "limited" telling the caller that there may be more.
    EXPECT_EQ(answer(QStringList{second}, "find", query), Json({{"contacts", Json::array({inSecond})}, {"limited", true}}));
    const Json everywhere = answer(std::nullopt, "find", query);
    EXPECT_EQ(everywhere["limited"], false);
    EXPECT_EQ(everywhere["contacts"].size(), 2u);
    // Either order is accepted, because the books have random names and so no fixed order between
    // them.
    EXPECT_TRUE(everywhere["contacts"].get<std::vector<Json>>() == std::vector<Json>({inFirst, inSecond})
                || everywhere["contacts"].get<std::vector<Json>>() == std::vector<Json>({inSecond, inFirst}));

    const QString elsewhere = QStringLiteral(R"({"id": "%1", "given_name": "Eve"})").arg(idOf(inFirst));
    // Under limited access, "get" says that it looked only among the shared contacts, while
    // "update" gives the plain refusal. The contact does exist, as the last check shows by reading
    // it through its own book.
    EXPECT_EQ(failure(QStringList{second}, "get", elsewhere),
              QStringLiteral("No contact has the id %1, among the contacts the user shared with Tarnwick.").arg(idOf(inFirst)));
    EXPECT_EQ(failure(QStringList{second}, "update", elsewhere),
              QStringLiteral("No contact has the id %1.").arg(idOf(inFirst)));
    EXPECT_EQ(answer(QStringList{first}, "get", QStringLiteral(R"({"id": "%1"})").arg(idOf(inFirst)))["contact"], inFirst);
}

TEST_F(ContactsService, ThePersonsStoreReachesTheAddressBooksTheyShared)
{
    const QString shared = newAddressBook();
    const QString kept = newAddressBook();
    const QString family = QStringLiteral("Kept") + QUuid::createUuid().toString(QUuid::Id128);
    // The contact goes into the book that is not shared at first, so whether it is found depends
    // on the stored choice alone.
    const Json contact = answer(QStringList{kept}, "create",
                                QStringLiteral(R"({"given_name": "Ada", "family_name": "%1"})").arg(family))["created"];
    vosk::DeviceConsentAnswers& answers = vosk::DeviceAccessControl::shared().answers();
    // The answers object is shared by the whole process, so the choice is cleared at the end even
    // if the test stops early; later tests would otherwise inherit it.
    const auto forget = qScopeGuard([&] { answers.setAllowedSubset(duzudevi::DeviceIntegrationKind::contacts, std::nullopt); });
    // Takes its access from the stored choice instead of from a list passed in, and builds a new
    // store for each search.
    const auto find = [&] {
        ContactsIntegration integration(SystemContactsStore::withThePersonsChoice());
        return parsed(runTask(integration.call(QStringLiteral("find"), parsed(QStringLiteral(R"({"query": "%1"})").arg(family))))
                          .message);
    };

    // With only the empty book shared, the search succeeds, finds nothing and reports that it was
    // limited.
    answers.setAllowedSubset(duzudevi::DeviceIntegrationKind::contacts, QStringList{shared});
    EXPECT_EQ(find(), Json({{"contacts", Json::array()}, {"limited", true}}));
    // Without a subset every book is open again, so the same search finds the contact and is no
    // longer limited.
    answers.setAllowedSubset(duzudevi::DeviceIntegrationKind::contacts, std::nullopt);
    EXPECT_EQ(find(), Json({{"contacts", Json::array({contact})}, {"limited", false}}));
}

// Each way of asking: a name in another case or without its accents, part of
// a name, an e-mail address in capitals, and phone numbers however they were
// written (spaced, bracketed, in words, in full-width digits; one with an
// extension is another number); the matches of each kind in the order of the kinds, and of the
// address books by name within each.
TEST_F(ContactsService, FindMatchesEveryKindOfQueryAndKeepsTheOrderOfItsTests)
{
    const QString unique = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The digit in front of the random part fixes the order of the two books by name, which the
    // expected lists below depend on.
    const QString first = addAddressBook(QStringLiteral("Test book 1 ") + unique);
    const QString second = addAddressBook(QStringLiteral("Test book 2 ") + unique);
    const auto create = [](const QString& book, const char* changes) {
        return idOf(answer(QStringList{book}, "create", QString::fromUtf8(changes))["created"]);
    };
    // Maps each new id to a short name, so a failed case prints names instead of UIDs. Desk has a
    // phone number as its family name and no phone at all, which lets one query match by name in
    // one book and by phone in the other.
    const std::map<QString, std::string> names = {
        {create(first, R"({"given_name": "José", "family_name": "Álvarez",
            "emails": [{"value": "jose.alvarez@example.org"}], "phones": [{"value": "+34 912 345 678"}]})"), "José"},
        {create(first, R"({"given_name": "Ann", "family_name": "Lee", "phones": [{"value": "(202) 555-0147"}]})"), "Ann"},
        {create(first, R"({"organization": "Flowers Inc", "phones": [{"value": "1-800-FLOWERS"}]})"), "Flowers Inc"},
        {create(first, R"({"given_name": "Wen", "phones": [{"value": "+1 ２０２ ５５５ ０１９８"}]})"), "Wen"},
        {create(first, R"({"given_name": "Eli", "phones": [{"value": "+1 202 555 0123 ext. 45"}]})"), "Eli"},
        {create(second, R"({"given_name": "Desk", "family_name": "+1 202 555 0147"})"), "Desk"},
    };
    const auto found = [&](const char* query) {
        const Json contacts = answer(QStringList{first, second}, "find",
                                     QStringLiteral(R"({"query": "%1"})").arg(QString::fromUtf8(query)))["contacts"];
        std::vector<std::string> named;
        // The order of the answer is kept, as it is part of what is tested. A contact that is not
        // in the map makes at() throw.
        for (const Json& contact : contacts)
            named.push_back(names.at(idOf(contact)));
        return named;
    };
    using Names = std::vector<std::string>;
    const std::vector<std::pair<const char*, Names>> cases = {
        {"jose", {"José"}},
        {"ÁLVAREZ", {"José"}},
        {"varez", {"José"}},
        {"flowers", {"Flowers Inc"}},
        {"JOSE.ALVAREZ@EXAMPLE.ORG", {"José"}},
        {"alvarez@example.org", {}},
        {"+34 912 345 678", {"José"}},
        {"+34912345678", {"José"}},
        {"+1 202 555 0147", {"Desk", "Ann"}},
        {"202 555 0147", {"Desk", "Ann"}},
        {"555 0147", {"Desk"}},
        {"+1 800 356 9377", {"Flowers Inc"}},
        {"+1 202 555 0198", {"Wen"}},
        {"+1 202 555 0123", {}},
        {"+1 202 555 0123 ext. 45", {}},
        {"nobody", {}},
    };
    // The query is printed with a failure, since all the cases share this one expectation.
    for (const auto& [query, expected] : cases)
        EXPECT_EQ(found(query), expected) << query;
}

// The service ends (a crash, an update); the next find opens the address
// books anew instead of asking the clients of the service that ended.
TEST_F(ContactsService, AFindAfterTheServiceEndedOpensTheAddressBooksAnew)
{
    const QStringList shared{newAddressBook()};
    const Json created = answer(shared, "create", R"({"given_name": "Ada", "family_name": "Byron"})")["created"];
    // This first search makes sure that the contact can be found and the book has been opened
    // before the service goes away.
    ASSERT_EQ(answer(shared, "find", R"({"query": "Byron"})")["contacts"], Json::array({created}));
    endAddressBookService();
    // The same query has to succeed on its first try, with the contact unchanged: the restarted
    // service reads it from the stored address book.
    EXPECT_EQ(answer(shared, "find", R"({"query": "Byron"})")["contacts"], Json::array({created}));
}
