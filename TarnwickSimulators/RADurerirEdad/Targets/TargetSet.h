#pragma once

#include "RADurerirEdad/Targets/TargetInfo.h"

#include <memory>
#include <vector>

namespace radureriredad {

class TargetSet;

// Hears a target set's changes.
class TargetSetDelegate {
public:
    virtual ~TargetSetDelegate() = default;
    virtual void targetAdded(const std::shared_ptr<TargetInfo>& target, TargetSet& set) = 0;
    virtual void targetRemoved(const std::shared_ptr<TargetInfo>& target, TargetSet& set) = 0;
    virtual void targetUpdated(const std::shared_ptr<TargetInfo>& target, TargetSet& set) = 0;
};

// A collection of targets. The delegate is held weakly.
class TargetSet {
public:
    virtual ~TargetSet() = default;
    virtual std::shared_ptr<TargetSetDelegate> delegate() const = 0;
    virtual void setDelegate(std::weak_ptr<TargetSetDelegate> delegate) = 0;
    virtual std::vector<std::shared_ptr<TargetInfo>> allTargetInfos() const = 0;
    virtual std::shared_ptr<TargetInfo> target(const QString& udid) const = 0;
};

} // namespace radureriredad
