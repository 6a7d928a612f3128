/*
 * Rebuilds a column of headings and key rows whenever the state reports a change, reusing the row
 * of each key that is still missing so typed text survives. showKeys() sets the old rows aside by
 * id, rowFor() takes back those still needed or makes new ones, and what is left over is deleted.
 * Each row saves through saveTo(), which goes to the state if it still exists.
 */
#include "Screens/ApiKeys/APIKeysList.h"

#include "Screens/ApiKeys/APIKeyEntryRow.h"
#include "Views/Controls/AccessibleHeading.h"
#include "Views/Controls/PlainLabel.h"

#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

namespace vosk {
namespace {

constexpr int appSpacing = 20;

// A key whose status is unknown doesn't count as missing, so it gets no row even though hasValue
// is false.
bool isMissing(const APIKeysState::Key& key)
{
    return !key.hasValue && !key.isUnknown;
}

bool needsKeys(const APIKeysState::AppKeys& app)
{
    return std::any_of(app.keys.begin(), app.keys.end(), isMissing);
}

// The project folder's own app by the project's folder name, others by their folder.
QString appName(const APIKeysState::AppKeys& app)
{
    // The key "." has no name to show, so the last part of the owner path is used: "/home/me/shop"
    // gives "shop".
    if (app.repository.key == QLatin1String("."))
        return QFileInfo(app.repository.owner).fileName();
    return app.repository.key;
}

// Takes its arguments by value so they live in the coroutine while it waits. If the state is gone,
// the person gets a sentence instead of a call through null.
QCoro::Task<std::optional<QString>> saveTo(QPointer<APIKeysState> state, QString value, APIKeysState::Key key,
                                           APIKeysState::AppKeys app)
{
    if (!state)
        co_return QStringLiteral("The key could not be saved.");
    QCoro::Task<std::optional<QString>> saving = state->save(std::move(value), std::move(key), std::move(app));
    co_return co_await std::move(saving);
}

} // namespace

APIKeysList::APIKeysList(APIKeysState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(&state)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(appSpacing);
    m_empty = plainLabel(QStringLiteral("Every API key your apps need has a value."), TextStyle::Body, this);
    column->addWidget(m_empty);
    m_keys = new QVBoxLayout;
    m_keys->setSpacing(appSpacing);
    column->addLayout(m_keys);

    connect(&state, &APIKeysState::appsChanged, this, &APIKeysList::showKeys);
    showKeys();
}

void APIKeysList::showKeys()
{
    clearHeadings();
    std::map<QString, APIKeyEntryRow*> previous = std::exchange(m_rowsByKey, {});
    // removeWidget() takes a row out of the layout but doesn't delete it; it stays a child of this
    // widget until it is added again below or deleted.
    for (APIKeyEntryRow* row : std::exchange(m_rows, {}))
        m_keys->removeWidget(row);
    if (m_state) {
        for (const APIKeysState::AppKeys& app : m_state->apps()) {
            if (!needsKeys(app))
                continue;
            QLabel* name = plainLabel(appName(app), TextStyle::Title3, this);
            markAsHeading(name);
            m_keys->addWidget(name);
            m_headings.push_back(name);
            for (const APIKeysState::Key& key : app.keys) {
                if (isMissing(key))
                    m_keys->addWidget(rowFor(key, app, previous));
            }
        }
    }
    // Keys that have a value now, or are gone.
    for (const auto& [id, row] : previous)
        row->deleteLater();
    m_empty->setVisible(m_rows.empty());
}

APIKeyEntryRow* APIKeysList::rowFor(const APIKeysState::Key& key, const APIKeysState::AppKeys& app,
                                    std::map<QString, APIKeyEntryRow*>& previous)
{
    // The line breaks keep the parts apart: without them "a" with "bc" and "ab" with "c" would
    // give the same id.
    const QString id = app.repository.owner + QLatin1Char('\n') + app.repository.key + QLatin1Char('\n') + key.entry.key;
    APIKeyEntryRow* row = nullptr;
    // A reused row keeps the title, description and save function it was made with; just its place
    // in the layout is new.
    if (const auto kept = previous.find(id); kept != previous.end()) {
        row = kept->second;
        previous.erase(kept);
    } else {
        QPointer<APIKeysState> state = m_state;
        auto save = [state, key, app](QString value) { return saveTo(state, std::move(value), key, app); };
        row = new APIKeyEntryRow(key.entry.title, key.entry.description, std::move(save), this);
    }
    m_rows.push_back(row);
    m_rowsByKey.emplace(id, row);
    return row;
}

void APIKeysList::clearHeadings()
{
    for (QLabel* label : std::exchange(m_headings, {}))
        label->deleteLater();
}

} // namespace vosk
