#include "PublicStandIn.h"

#include "NameTableResolver.h"

namespace testsupport {

duzudevi::WebAddressPolicy loopbackStandsForPublic()
{
    return duzudevi::WebAddressPolicy{nameTableResolver({}), [](const QHostAddress& address) {
                                          return address == QHostAddress(QHostAddress::LocalHost)
                                              || duzudevi::WebAddressPolicy::publicOnly().mayConnectTo(address);
                                      }};
}

} // namespace testsupport
