#include "Screens/ApiKeys/APIKeysSheet.h"

#include "Screens/ApiKeys/APIKeyEntryRow.h"
#include "Views/Controls/AccessibleHeading.h"
#include "Views/Controls/PlainLabel.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Views/Controls/ScrollingSheetLayout.h"

#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

namespace vosk {
namespace {

constexpr int sideMargin = 20;
constexpr int sectionSpacing = 20;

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
    if (app.repository.key == QLatin1String("."))
        return QFileInfo(app.repository.owner).fileName();
    return app.repository.key;
}

QCoro::Task<std::optional<QString>> saveTo(QPointer<APIKeysState> state, QString value, APIKeysState::Key key,
                                           APIKeysState::AppKeys app)
{
    if (!state)
        co_return QStringLiteral("The key could not be saved.");
    QCoro::Task<std::optional<QString>> saving = state->save(std::move(value), std::move(key), std::move(app));
    co_return co_await std::move(saving);
}

QLabel* heading(const QString& text, TextStyle style, QWidget* parent)
{
    QLabel* label = plainLabel(text, style, parent);
    markAsHeading(label);
    return label;
}

} // namespace

APIKeysSheet::APIKeysSheet(APIKeysState& state, std::function<void()> onClose, QWidget* window)
    : QDialog(window)
    , m_state(&state)
    , m_onClose(std::move(onClose))
    , m_close(new VoskToolbarIconButton(QStringLiteral("Close"), QStringLiteral("xmark"), false, false, false, false,
                                        {}, this))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("API Keys"));
    resize(pageWidth, pageHeight);
    m_close->setAction([this] { reject(); });

    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(sideMargin, 4, sideMargin, sideMargin);
    stack->setSpacing(sectionSpacing);
    stack->addWidget(heading(QStringLiteral("API Keys"), TextStyle::LargeTitle, content));
    m_empty = plainLabel(QStringLiteral("Every API key your apps need has a value."), TextStyle::Body, content);
    stack->addWidget(m_empty);
    m_keys = new QVBoxLayout;
    m_keys->setSpacing(sectionSpacing);
    stack->addLayout(m_keys);
    stack->addStretch(1);

    layOutScrollingSheet(this, content, m_close);

    connect(&state, &APIKeysState::appsChanged, this, &APIKeysSheet::showKeys);
    showKeys();
}

void APIKeysSheet::reject()
{
    if (m_onClose)
        m_onClose();
    QDialog::reject();
}

void APIKeysSheet::showKeys()
{
    clearHeadings();
    std::map<QString, APIKeyEntryRow*> previous = std::exchange(m_rowsByKey, {});
    for (APIKeyEntryRow* row : std::exchange(m_rows, {}))
        m_keys->removeWidget(row);
    if (m_state) {
        for (const APIKeysState::AppKeys& app : m_state->apps()) {
            if (!needsKeys(app))
                continue;
            QLabel* name = heading(appName(app), TextStyle::Title3, m_empty->parentWidget());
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

APIKeyEntryRow* APIKeysSheet::rowFor(const APIKeysState::Key& key, const APIKeysState::AppKeys& app,
                                     std::map<QString, APIKeyEntryRow*>& previous)
{
    const QString id = app.repository.owner + QLatin1Char('\n') + app.repository.key + QLatin1Char('\n') + key.entry.key;
    APIKeyEntryRow* row = nullptr;
    if (const auto kept = previous.find(id); kept != previous.end()) {
        row = kept->second;
        previous.erase(kept);
    } else {
        QPointer<APIKeysState> state = m_state;
        auto save = [state, key, app](QString value) { return saveTo(state, std::move(value), key, app); };
        row = new APIKeyEntryRow(key.entry.title, key.entry.description, std::move(save), m_empty->parentWidget());
    }
    m_rows.push_back(row);
    m_rowsByKey.emplace(id, row);
    return row;
}

void APIKeysSheet::clearHeadings()
{
    for (QLabel* label : std::exchange(m_headings, {}))
        label->deleteLater();
}

} // namespace vosk
