#pragma once

#include "RADurerirEdad/Frameworks/RuntimeObject.h"

#include <QSizeF>
#include <QString>
#include <optional>

namespace riduzudidoduravavi::coresim {

// A device type of the simulator framework (an iPhone model, a watch model).
class SimDeviceType : public virtual radureriredad::RuntimeObject {
public:
    virtual std::optional<QString> identifier() const = 0;
    virtual std::optional<QString> name() const = 0;
    virtual std::optional<quint64> productFamilyID() const = 0;
    // In pixels.
    virtual QSizeF mainScreenSize() const = 0;
    virtual double mainScreenScale() const = 0;
};

} // namespace riduzudidoduravavi::coresim
