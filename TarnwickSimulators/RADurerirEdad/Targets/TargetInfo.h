#pragma once

#include "RADurerirEdad/Binaries/BinaryArchitecture.h"
#include "RADurerirEdad/Targets/DeviceType.h"
#include "RADurerirEdad/Targets/OSVersion.h"
#include "RADurerirEdad/Targets/TargetState.h"
#include "RADurerirEdad/Targets/TargetType.h"

#include <QString>
#include <any>
#include <map>
#include <vector>

namespace radureriredad {

// The identity of one target, its order among targets and its log line.
class TargetInfo {
public:
    virtual ~TargetInfo() = default;

    virtual QString uniqueIdentifier() const = 0;
    virtual QString udid() const = 0;
    virtual QString name() const = 0;
    virtual DeviceType deviceType() const = 0;
    virtual std::vector<BinaryArchitecture> architectures() const = 0;
    virtual OSVersion osVersion() const = 0;
    virtual std::map<QString, std::any> extendedInformation() const = 0;
    virtual TargetType targetType() const = 0;
    virtual TargetState state() const = 0;

    // Type, OS version, family, model, state, then UDID; negative when this
    // one goes first.
    virtual int compare(const TargetInfo& other) const;
    // "<udid> | <name> | <state> | <model> | OS '<name>' ".
    QString targetDescription() const;
};

} // namespace radureriredad
