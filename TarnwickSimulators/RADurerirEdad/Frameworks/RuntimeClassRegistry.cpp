#include "RADurerirEdad/Frameworks/RuntimeClassRegistry.h"

#include <map>
#include <mutex>

namespace radureriredad::RuntimeClassRegistry {

namespace {

struct ClassTable {
    std::mutex mutex;
    std::map<QString, RuntimeClassEntry> classes;
};

ClassTable& classTable()
{
    static ClassTable table;
    return table;
}

class BundleRegistrar : public RuntimeClassRegistrar {
public:
    explicit BundleRegistrar(QString bundlePath)
        : m_bundlePath(std::move(bundlePath))
    {
    }

    void registerClass(const QString& name, std::shared_ptr<RuntimeClassObject> classObject) override
    {
        ClassTable& table = classTable();
        std::scoped_lock lock(table.mutex);
        table.classes[name] = RuntimeClassEntry{name, m_bundlePath, std::move(classObject)};
    }

private:
    QString m_bundlePath;
};

} // namespace

std::optional<RuntimeClassEntry> lookUpClass(const QString& name)
{
    ClassTable& table = classTable();
    std::scoped_lock lock(table.mutex);
    const auto found = table.classes.find(name);
    if (found == table.classes.end())
        return std::nullopt;
    return found->second;
}

void registerClasses(const QString& bundlePath, const std::function<void(RuntimeClassRegistrar&)>& registration)
{
    BundleRegistrar registrar(bundlePath);
    registration(registrar);
}

#ifdef TARNWICK_MOVABLE_HOST_ROOT
void forgetAllClassesForTests()
{
    ClassTable& table = classTable();
    std::scoped_lock lock(table.mutex);
    table.classes.clear();
}
#endif

} // namespace radureriredad::RuntimeClassRegistry
