/*
 * Hashes a TabSlot in step with its equality: New Chat leaves out the tab field, so slots that
 * compare equal hash alike.
 */
#include "Screens/Sidebar/TabSlot.h"

namespace vosk {

namespace {

int position(HomeTab tab)
{
    switch (tab) {
    case HomeTab::threads:
        return 0;
    case HomeTab::integrations:
        return 1;
    }
    return 0;
}

} // namespace

size_t qHash(const TabSlot& slot, size_t seed) noexcept
{
    if (slot.kind == TabSlot::Kind::newChat)
        return qHashMulti(seed, 1);
    return qHashMulti(seed, 0, position(slot.tab));
}

} // namespace vosk
