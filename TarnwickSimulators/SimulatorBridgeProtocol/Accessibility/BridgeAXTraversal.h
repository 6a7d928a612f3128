#pragma once

#include "Foundation/EnumStrings.h"

namespace simulatorbridgeprotocol {

// How a guest walks a tree.
enum class BridgeAXTraversal { viewHierarchy, semantic, singleFetch };

// The strategy by which a guest decides which application is frontmost.
enum class BridgeAXFrontmostMethod { centerPoint, windowServer, runningBoard };

} // namespace simulatorbridgeprotocol

namespace duzudevi {

template<>
struct EnumStrings<simulatorbridgeprotocol::BridgeAXTraversal> {
    using E = simulatorbridgeprotocol::BridgeAXTraversal;
    static constexpr std::array values{
        std::pair{E::viewHierarchy, std::string_view("view-hierarchy")},
        std::pair{E::semantic, std::string_view("semantic")},
        std::pair{E::singleFetch, std::string_view("single-fetch")},
    };
};

template<>
struct EnumStrings<simulatorbridgeprotocol::BridgeAXFrontmostMethod> {
    using E = simulatorbridgeprotocol::BridgeAXFrontmostMethod;
    static constexpr std::array values{
        std::pair{E::centerPoint, std::string_view("center-point")},
        std::pair{E::windowServer, std::string_view("window-server")},
        std::pair{E::runningBoard, std::string_view("runningboard")},
    };
};

} // namespace duzudevi
