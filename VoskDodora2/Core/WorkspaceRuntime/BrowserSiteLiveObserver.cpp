/*
 * Reduces a publish model's link to a live-or-not flag and passes on only its changes, so one link
 * replaced by another raises no callback.
 */
#include "Core/WorkspaceRuntime/BrowserSiteLiveObserver.h"

#include "Core/Publishing/PublishModel.h"

namespace vosk {

BrowserSiteLiveObserver::BrowserSiteLiveObserver(PublishModel& model, Change onChange, QObject* parent)
    : QObject(parent)
    , m_model(&model)
    , m_onChange(std::move(onChange))
    , m_isLive(model.link().has_value())
{
    connect(&model, &PublishModel::linkChanged, this, &BrowserSiteLiveObserver::linkChanged);
    // Runs inside the constructor, before the caller has the new observer in hand.
    if (m_onChange)
        m_onChange(m_isLive);
}

void BrowserSiteLiveObserver::linkChanged()
{
    const bool isLive = m_model && m_model->link().has_value();
    if (isLive == m_isLive)
        return;
    m_isLive = isLive;
    if (m_onChange)
        m_onChange(isLive);
}

} // namespace vosk
