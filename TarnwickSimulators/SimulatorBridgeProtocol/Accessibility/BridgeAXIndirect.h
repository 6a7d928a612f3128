#pragma once

#include <memory>

namespace simulatorbridgeprotocol {

// Holds a value in a shared box that is never changed once made, so a node
// can hold another node of its own type and copies stay cheap: setting a new
// value makes a new box, and copies never see each other's changes. No box
// stands for a default-made value, which spares an allocation per node.
template<class Value>
class BridgeAXIndirect {
public:
    BridgeAXIndirect() = default;
    explicit BridgeAXIndirect(Value value)
        : m_box(std::make_shared<const Value>(std::move(value)))
    {
    }

    const Value& wrappedValue() const
    {
        if (!m_box) {
            static const Value defaultValue{};
            return defaultValue;
        }
        return *m_box;
    }

    void setWrappedValue(Value value) { m_box = std::make_shared<const Value>(std::move(value)); }

    friend bool operator==(const BridgeAXIndirect& left, const BridgeAXIndirect& right)
    {
        return left.wrappedValue() == right.wrappedValue();
    }

private:
    std::shared_ptr<const Value> m_box;
};

} // namespace simulatorbridgeprotocol
