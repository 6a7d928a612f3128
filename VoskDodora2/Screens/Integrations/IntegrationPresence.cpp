#include "Screens/Integrations/IntegrationPresence.h"

#include "Core/Integrations/Offers/IntegrationOfferStore.h"
#include "Core/Integrations/Offers/IntegrationQuestionStore.h"

#include <algorithm>
#include <map>
#include <vector>

namespace vosk {

namespace {

// Each store's living presences, oldest first; the newest is its presenter.
std::map<const QObject*, std::vector<IntegrationPresence*>>& presences()
{
    static std::map<const QObject*, std::vector<IntegrationPresence*>> all;
    return all;
}

template <class Store>
void setStorePresenter(QObject* store, QObject* presenter)
{
    static_cast<Store*>(store)->setPresenter(presenter);
}

} // namespace

IntegrationPresence::IntegrationPresence(IntegrationQuestionStore& store, QObject* parent)
    : IntegrationPresence(store, &setStorePresenter<IntegrationQuestionStore>, parent)
{
}

IntegrationPresence::IntegrationPresence(IntegrationOfferStore& store, QObject* parent)
    : IntegrationPresence(store, &setStorePresenter<IntegrationOfferStore>, parent)
{
}

IntegrationPresence::IntegrationPresence(QObject& store, SetPresenter setPresenter, QObject* parent)
    : QObject(parent)
    , m_storeAddress(&store)
    , m_store(&store)
    , m_setPresenter(setPresenter)
{
    presences()[m_storeAddress].push_back(this);
    m_setPresenter(&store, this);
}

IntegrationPresence::~IntegrationPresence()
{
    auto& all = presences();
    std::vector<IntegrationPresence*>& living = all[m_storeAddress];
    living.erase(std::remove(living.begin(), living.end(), this), living.end());
    IntegrationPresence* newest = living.empty() ? nullptr : living.back();
    if (living.empty())
        all.erase(m_storeAddress);
    if (!m_store)
        return;
    // The store drops a presenter only when it is destroyed; hand over first
    // so that what it asks keeps reaching a screen that still shows it.
    m_setPresenter(m_store, newest);
}

} // namespace vosk
