#include "Screens/Integrations/IntegrationQuestionPresence.h"

#include "Core/Integrations/Offers/IntegrationQuestionStore.h"

#include <QPointer>

#include <algorithm>
#include <vector>

namespace vosk {

namespace {

// The living presences, oldest first; the newest is the store's presenter.
std::vector<IntegrationQuestionPresence*>& presences()
{
    static std::vector<IntegrationQuestionPresence*> all;
    return all;
}

QPointer<IntegrationQuestionStore>& presentedStore()
{
    static QPointer<IntegrationQuestionStore> store;
    return store;
}

} // namespace

IntegrationQuestionPresence::IntegrationQuestionPresence(IntegrationQuestionStore& store, QObject* parent)
    : QObject(parent)
{
    presences().push_back(this);
    presentedStore() = &store;
    store.setPresenter(this);
}

IntegrationQuestionPresence::~IntegrationQuestionPresence()
{
    auto& all = presences();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    // The store drops a presenter only when it is destroyed; hand over first
    // so that questions keep reaching a screen that still shows them.
    if (presentedStore())
        presentedStore()->setPresenter(all.empty() ? nullptr : all.back());
}

} // namespace vosk
