/*
 * Edits a list of header fields held in m_headers and keeps one row widget per entry in m_rows, in
 * the same order. Adding, removing and editing change m_headers first and then emit headersEdited
 * with the whole list; setHeaders() emits nothing. When the set of entries may have changed,
 * reconcileRows() brings the widgets in line, matching them by id. authentication() stands apart:
 * it reads no widget and turns a typed key and a header list into a credential.
 */
#include "Screens/Integrations/IntegrationHeaderFields.h"

#include "Screens/Integrations/IntegrationHeaderRow.h"

#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>

namespace vosk {
namespace {

// Spaces and tabs only: a name holding a line break is not blank, and the
// request's header check refuses it later with its own sentence.
bool isBlankHeaderName(const QString& name)
{
    // all_of is true for an empty range, so an empty name counts as blank too.
    return std::all_of(name.begin(), name.end(), [](QChar c) { return c == u' ' || c == u'\t'; });
}

} // namespace

IntegrationHeaderFields::IntegrationHeaderFields(QWidget* parent)
    : QWidget(parent)
    , m_rowsLayout(new QVBoxLayout)
    , m_addButton(new QPushButton(tr("Add Header"), this))
{
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_rowsLayout);
    layout->addWidget(m_addButton, 0, Qt::AlignLeft);
    connect(m_addButton, &QPushButton::clicked, this, &IntegrationHeaderFields::addRow);
}

void IntegrationHeaderFields::setHeaders(std::vector<MCPHeaderField> headers)
{
    m_headers = std::move(headers);
    reconcileRows();
}

void IntegrationHeaderFields::setFieldsDisabled(bool disabled)
{
    // Remembered so that rows built later by reconcileRows() start in the same state.
    m_disabled = disabled;
    m_addButton->setDisabled(disabled);
    for (IntegrationHeaderRow* row : m_rows)
        row->setDisabled(disabled);
}

std::vector<IntegrationHeaderRow*> IntegrationHeaderFields::rows() const
{
    return m_rows;
}

CustomMCPAuthentication IntegrationHeaderFields::authentication(const QString& apiKey,
                                                                const std::vector<MCPHeaderField>& headers)
{
    const QString key = apiKey.trimmed();
    std::vector<MCPHeaderField> named;
    std::copy_if(headers.begin(), headers.end(), std::back_inserter(named),
                 [](const MCPHeaderField& row) { return !isBlankHeaderName(row.name); });
    // Named rows take the key in with them. Key " abc " and a row "X-Team" give Authorization
    // "Bearer abc", then X-Team; without a named row the result is the API key "abc". A key of
    // spaces trims to nothing and counts as not typed.
    if (!named.empty()) {
        if (!key.isEmpty())
            named.insert(named.begin(),
                         MCPHeaderField{QUuid::createUuid(), QStringLiteral("Authorization"), QStringLiteral("Bearer ") + key});
        return CustomMCPAuthentication::headers(std::move(named));
    }
    if (!key.isEmpty())
        return CustomMCPAuthentication::apiKey(key);
    return CustomMCPAuthentication::automatic();
}

void IntegrationHeaderFields::addRow()
{
    m_headers.push_back({QUuid::createUuid(), {}, {}});
    reconcileRows();
    emit headersEdited(m_headers);
}

void IntegrationHeaderFields::removeRow(const QUuid& id)
{
    std::erase_if(m_headers, [&id](const MCPHeaderField& row) { return row.id == id; });
    reconcileRows();
    emit headersEdited(m_headers);
}

void IntegrationHeaderFields::editRow(const MCPHeaderField& field)
{
    // The row is found by id, and an edit whose row has left the list is dropped. The widgets need
    // no reconciling, since the edited one already shows the new text.
    const auto row = std::find_if(m_headers.begin(), m_headers.end(),
                                  [&field](const MCPHeaderField& each) { return each.id == field.id; });
    if (row == m_headers.end())
        return;
    *row = field;
    emit headersEdited(m_headers);
}

void IntegrationHeaderFields::reconcileRows()
{
    std::vector<IntegrationHeaderRow*> kept;
    for (const MCPHeaderField& header : m_headers) {
        const auto existing = std::find_if(m_rows.begin(), m_rows.end(),
                                           [&header](IntegrationHeaderRow* row) { return row->rowID() == header.id; });
        IntegrationHeaderRow* row = nullptr;
        if (existing != m_rows.end()) {
            row = *existing;
            // A matched widget leaves m_rows, so what remains after the loop has no header any
            // more. With rows A, B, C and headers C, A, D, the widgets of C and A are reused, D
            // gets a new one and B is deleted.
            m_rows.erase(existing);
            row->showField(header);
        } else {
            row = new IntegrationHeaderRow(header, this);
            connect(row, &IntegrationHeaderRow::edited, this, &IntegrationHeaderFields::editRow);
            // Queued because removal disposes of the row that is still emitting: the slot runs
            // after the row's click or menu handler has returned.
            connect(row, &IntegrationHeaderRow::removeRequested, this, &IntegrationHeaderFields::removeRow,
                    Qt::QueuedConnection);
        }
        row->setDisabled(m_disabled);
        kept.push_back(row);
    }
    for (IntegrationHeaderRow* gone : m_rows)
        gone->deleteLater();
    m_rows = std::move(kept);
    // Inserting a widget the layout already holds moves it, so this loop also puts kept rows into
    // the new order.
    for (std::size_t index = 0; index < m_rows.size(); ++index)
        m_rowsLayout->insertWidget(static_cast<int>(index), m_rows[index]);
}

} // namespace vosk
