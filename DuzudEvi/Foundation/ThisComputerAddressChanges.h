#pragma once

#include "Foundation/AddressChangeNotices.h"

#include <QObject>
#include <QSocketNotifier>

namespace duzudevi {

// Says, as it comes, that this computer's addresses or routes changed (an
// interface came up, a `local` route was added), so that what was judged by
// ThisComputerAddresses can be judged again. Where the kernel's notices
// cannot be heard, it never says so.
//
// Lives on a thread that runs an event loop; it may be moved to one.
class ThisComputerAddressChanges final : public QObject {
    Q_OBJECT

public:
    explicit ThisComputerAddressChanges(QObject* parent = nullptr);

signals:
    void changed();

private:
    AddressChangeNotices m_notices;
    QSocketNotifier m_readable;
};

} // namespace duzudevi
