#include "Screens/LocalRuns/LocalRunBar.h"

#include "Core/LocalRuns/LocalRuns.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vosk {

namespace {

QLabel* plainLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Names, commands and reasons come from outside.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

LocalRunBar::LocalRunBar(LocalRuns& runs, QString chatID, AskAgent askAgent, QWidget* parent)
    : LocalRunBar(runs, std::move(chatID), std::move(askAgent), {}, parent)
{
}

LocalRunBar::LocalRunBar(LocalRuns& runs, QString chatID, AskAgent askAgent, Stop stop, QWidget* parent)
    : QWidget(parent)
    , m_runs(runs)
    , m_chatID(std::move(chatID))
    , m_onAskAgent(std::move(askAgent))
    , m_onStop(std::move(stop))
{
    m_title = plainLabel(this);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_detail = plainLabel(this);
    m_stop = new QPushButton(QStringLiteral("Stop"), this);
    m_askAgent = new QPushButton(QStringLiteral("Ask Agent to Fix"), this);
    m_dismiss = new QPushButton(QStringLiteral("Dismiss"), this);

    auto* texts = new QVBoxLayout;
    texts->addWidget(m_title);
    texts->addWidget(m_detail);
    auto* row = new QHBoxLayout(this);
    row->addLayout(texts, 1);
    row->addWidget(m_stop);
    row->addWidget(m_askAgent);
    row->addWidget(m_dismiss);

    connect(m_stop, &QPushButton::clicked, this, &LocalRunBar::stop);
    connect(m_askAgent, &QPushButton::clicked, this, &LocalRunBar::askAgent);
    connect(m_dismiss, &QPushButton::clicked, this, &LocalRunBar::dismiss);
    connect(&m_runs, &LocalRuns::barsChanged, this, [this](const QString& changed) {
        if (changed == m_chatID)
            showBar();
    });
    showBar();
}

void LocalRunBar::showBar()
{
    const std::optional<RunBar> bar = m_runs.bar(m_chatID);
    setVisible(bar.has_value());
    if (!bar)
        return;
    m_key = bar->key;
    m_content = LocalRunBarContent::of(*bar);
    m_title->setText(m_content.title);
    m_detail->setText(m_content.detail);
    m_stop->setVisible(m_content.offersStop);
    m_askAgent->setVisible(!m_content.askAgentMessage.isEmpty());
    setAccessibleName(m_content.title);
}

void LocalRunBar::stop()
{
    if (m_onStop)
        m_onStop(m_key);
    else
        m_runs.stopStarting(m_key);
}

void LocalRunBar::askAgent()
{
    // The bar goes before the prompt is sent, so a turn that starts at once
    // never finds it still standing.
    const QString message = m_content.askAgentMessage;
    dismiss();
    if (m_onAskAgent)
        m_onAskAgent(message);
}

void LocalRunBar::dismiss()
{
    m_runs.setBar(m_chatID, std::nullopt);
}

} // namespace vosk
