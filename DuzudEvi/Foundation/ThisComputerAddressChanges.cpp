/*
 * Has a socket notifier watch the descriptor of the kernel's notices; each wake-up takes them, and
 * changed() is emitted only when take() reports a change.
 */
#include "Foundation/ThisComputerAddressChanges.h"

namespace duzudevi {

ThisComputerAddressChanges::ThisComputerAddressChanges(QObject* parent)
    : QObject(parent)
    , m_readable(QSocketNotifier::Read, this)
{
    if (!m_notices.isOpen())
        return;
    m_readable.setSocket(m_notices.descriptor());
    connect(&m_readable, &QSocketNotifier::activated, this, [this] {
        if (m_notices.take())
            emit changed();
    });
    m_readable.setEnabled(true);
}

} // namespace duzudevi
