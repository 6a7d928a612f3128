#include "RADurerirEdad/IO/DescriptorReadiness.h"

#include <unistd.h>

namespace radureriredad {

DescriptorReadiness::DescriptorReadiness(int copy, QSocketNotifier::Type type, const duzudevi::CancellationToken& cancellation)
    : m_copy(copy)
    , m_outcome(std::make_shared<duzudevi::FirstOutcome<void>>())
    , m_notifier(copy, type)
    , m_registration(cancellation, [outcome = m_outcome] { outcome->fail(std::make_exception_ptr(duzudevi::CancelledError())); })
{
    QObject::connect(&m_notifier, &QSocketNotifier::activated, [outcome = m_outcome] { outcome->settle(); });
}

DescriptorReadiness::~DescriptorReadiness()
{
    ::close(m_copy);
}

} // namespace radureriredad
