// A small framework for the loader's tests: loading it makes the class
// "TarnwickTestProbe" known, whose instances initialise as asked.
#include "RADurerirEdad/Frameworks/RuntimeObject.h"

namespace {

class ProbeInstance : public radureriredad::RuntimeObject { };

class ProbeClass : public radureriredad::RuntimeClassObject {
public:
    std::shared_ptr<radureriredad::RuntimeObject> allocateInstance() const override
    {
        return std::make_shared<ProbeInstance>();
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) void TarnwickRegisterFrameworkClasses(
    radureriredad::RuntimeClassRegistrar* registrar)
{
    registrar->registerClass(QStringLiteral("TarnwickTestProbe"), std::make_shared<ProbeClass>());
}
