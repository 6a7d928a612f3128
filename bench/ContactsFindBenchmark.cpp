// How fast the contacts tool "find" answers over 5,000 contacts spread over
// three address books of Evolution Data Server: one contact by name, a
// hundred by part of a name, one by e-mail address and one by phone number.
// The anchors, measured in the same run: the same name searches (one name,
// part of a name) asked of the three books' clients, already connected, on
// the same worker thread, with no records made. Each also counts the CPU time a search costs this
// process (all its threads) and the address book service. Runs on a private bus:
// sh VoskDodora2/tests/device-data-services.sh build/release/bench/ContactsFindBenchmark

#include "Core/DeviceData/Contacts/ContactChanges.h"
#include "Core/DeviceData/Contacts/ContactsIntegration.h"
#include "Core/DeviceData/Contacts/SystemContactsStore.h"
#include "Core/DeviceData/EdsHeaders.h"
#include "Core/DeviceData/EdsWorker.h"
#include "Json/JsonText.h"
#include "ProcessFigures.h"
#include "RunTask.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <stdexcept>

#include <ctime>

namespace {

using vosk::EdsWorker;

constexpr int contactCount = 5000;
constexpr int bookCount = 3;

[[noreturn]] void fail(GError* error)
{
    const std::string message = error ? error->message : "no reason given";
    g_clear_error(&error);
    throw std::runtime_error(message);
}

// The CPU time the address book service's processes spent so far, in ms.
// The bus started them, not this program, so they are found by name.
double serviceMilliseconds()
{
    // /proc gives a command's name cut to 15 characters.
    const QByteArray serviceName = "evolution-addre";
    long ticks = 0;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isNumber = false;
        const qint64 pid = entry.toLongLong(&isNumber);
        QFile command(QStringLiteral("/proc/%1/comm").arg(entry));
        if (isNumber && command.open(QIODevice::ReadOnly) && command.readAll().startsWith(serviceName))
            ticks += processfigures::cpuTicks(pid).value_or(0);
    }
    return double(ticks) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

double processMilliseconds()
{
    timespec spent{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &spent);
    return double(spent.tv_sec) * 1000.0 + double(spent.tv_nsec) / 1e6;
}

// Counts the CPU time of the searches from its making to report().
class SearchCpu {
public:
    void report(benchmark::State& state) const
    {
        const auto perSearch = benchmark::Counter::kAvgIterations;
        state.counters["processCpu_ms"] = benchmark::Counter(processMilliseconds() - m_process, perSearch);
        state.counters["serviceCpu_ms"] = benchmark::Counter(serviceMilliseconds() - m_service, perSearch);
    }

private:
    double m_process = processMilliseconds();
    double m_service = serviceMilliseconds();
};

// Only on the worker thread.
EBookClient* newAddressBook(int number)
{
    GError* error = nullptr;
    ESource* source = e_source_new(nullptr, nullptr, &error);
    if (!source)
        fail(error);
    e_source_set_display_name(source, QStringLiteral("Benchmark book %1").arg(number).toUtf8().constData());
    e_source_set_parent(source, "local-stub");
    e_source_backend_set_backend_name(
        static_cast<ESourceBackend*>(e_source_get_extension(source, E_SOURCE_EXTENSION_ADDRESS_BOOK)), "local");
    if (!e_source_registry_commit_source_sync(EdsWorker::shared().registry(), source, nullptr, &error))
        fail(error);
    EClient* client = e_book_client_connect_sync(source, guint32(-1), nullptr, &error);
    g_object_unref(source);
    if (!client)
        fail(error);
    return E_BOOK_CLIENT(client);
}

vosk::ContactChanges person(int index)
{
    vosk::ContactChanges changes;
    changes.givenName = QStringLiteral("Given%1").arg(index, 4, 10, QLatin1Char('0'));
    changes.familyName = QStringLiteral("Family%1").arg(index, 4, 10, QLatin1Char('0'));
    changes.emails = std::vector<vosk::ContactRecord::Labeled>{
        {QStringLiteral("work"), QStringLiteral("person%1@example.org").arg(index, 4, 10, QLatin1Char('0'))}};
    changes.phones = std::vector<vosk::ContactRecord::Labeled>{
        {QStringLiteral("mobile"), QStringLiteral("+1 202 555 %1").arg(index, 4, 10, QLatin1Char('0'))}};
    return changes;
}

// Three address books holding the contacts in turn, made once; their clients
// stay connected for the anchor.
struct AddressBooks {
    std::vector<EBookClient*> clients;

    AddressBooks()
    {
        std::function<std::vector<EBookClient*>()> job = [] {
            std::vector<EBookClient*> made;
            std::vector<GSList*> contacts(bookCount, nullptr);
            for (int number = 0; number < bookCount; ++number)
                made.push_back(newAddressBook(number));
            for (int index = 0; index < contactCount; ++index) {
                EContact* contact = e_contact_new();
                person(index).apply(contact);
                contacts[index % bookCount] = g_slist_prepend(contacts[index % bookCount], contact);
            }
            for (int number = 0; number < bookCount; ++number) {
                GError* error = nullptr;
                const bool added = e_book_client_add_contacts_sync(made[number], contacts[number],
                                                                   E_BOOK_OPERATION_FLAG_NONE, nullptr, nullptr, &error);
                g_slist_free_full(contacts[number], g_object_unref);
                if (!added)
                    fail(error);
            }
            return made;
        };
        clients = testsupport::runTask(EdsWorker::shared().run<std::vector<EBookClient*>>(std::move(job)),
                                       std::chrono::minutes(5));
    }
};

const AddressBooks& addressBooks()
{
    static const AddressBooks books;
    return books;
}

void find(benchmark::State& state, const char* query, size_t expected)
{
    addressBooks();
    const duzudevi::Json arguments = {{"query", query}};
    const SearchCpu cpu;
    for (auto _ : state) {
        vosk::ContactsIntegration integration(std::make_shared<vosk::SystemContactsStore>(std::nullopt));
        const vosk::PackToolOutcome outcome = testsupport::runTask(integration.call(QStringLiteral("find"), arguments));
        const duzudevi::Json answer = duzudevi::JsonText::parse(outcome.message.toUtf8());
        if (!outcome.success || answer["contacts"].size() != expected) {
            state.SkipWithError("find did not answer the contacts expected");
            break;
        }
    }
    cpu.report(state);
}

void findOneByName(benchmark::State& state)
{
    find(state, "Family2345", 1);
}

void findHundredByPartOfAName(benchmark::State& state)
{
    find(state, "Family12", 100);
}

void findOneByEmail(benchmark::State& state)
{
    find(state, "person2345@example.org", 1);
}

void findOneByPhone(benchmark::State& state)
{
    find(state, "+1 202 555 2345", 1);
}

void anchorNameQuery(benchmark::State& state, const char* name, int expected)
{
    const std::vector<EBookClient*> clients = addressBooks().clients;
    const SearchCpu cpu;
    for (auto _ : state) {
        std::function<int()> job = [clients, name] {
            EBookQuery* query = e_book_query_field_test(E_CONTACT_FULL_NAME, E_BOOK_QUERY_CONTAINS, name);
            gchar* expression = e_book_query_to_string(query);
            e_book_query_unref(query);
            int found = 0;
            for (EBookClient* client : clients) {
                GSList* contacts = nullptr;
                if (e_book_client_get_contacts_sync(client, expression, &contacts, nullptr, nullptr))
                    found += int(g_slist_length(contacts));
                g_slist_free_full(contacts, g_object_unref);
            }
            g_free(expression);
            return found;
        };
        if (testsupport::runTask(EdsWorker::shared().run<int>(std::move(job))) != expected) {
            state.SkipWithError("the anchor did not find the contacts expected");
            break;
        }
    }
    cpu.report(state);
}

void anchorOneNameQuery(benchmark::State& state)
{
    anchorNameQuery(state, "Family2345", 1);
}

void anchorPartOfANameQuery(benchmark::State& state)
{
    anchorNameQuery(state, "Family12", 100);
}

BENCHMARK(anchorOneNameQuery)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(anchorPartOfANameQuery)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(findOneByName)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(findHundredByPartOfAName)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(findOneByEmail)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(findOneByPhone)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
