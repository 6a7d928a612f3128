#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace servicewire {

// What one argument of a selector must be on the wire.
enum class ArgumentKind {
    text,            // a JSON string
    optionalText,    // a string or null
    integer,         // a JSON integer
    unsigned32,      // an integer from 0 to 0xFFFFFFFF
    number,          // any JSON number
    boolean,         // true or false
    optionalSurface, // {"surface": k} with k indexing the datagram's descriptors, or null
};

enum class Direction { toService, toClient };

// One method of the contract between the app and the simulator service.
struct Selector {
    QString name;
    Direction direction;
    std::vector<ArgumentKind> arguments;
    // The reply's arguments, for the two methods that have a reply.
    std::optional<std::vector<ArgumentKind>> reply;
};

// The contract's methods: eight the app calls, three the service calls back.
const std::vector<Selector>& selectors();
const Selector* findSelector(const QString& name);

} // namespace servicewire
