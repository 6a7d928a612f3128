/*
 * Builds the HID transport of one simulator from SimulatorKit code that is found at run time.
 * create loads the private frameworks first, because the later steps look a class up by name and
 * the Objective-C runtime knows a class only once its image is loaded. The same class serves
 * twice: an instance of it becomes the client, and the bundle it came from supplies the five
 * message builders. Client, builders and the facts about the screen are then joined in one
 * transport. An exception at any step leaves create without a transport.
 */
#include "RIDuzudidodUravavi/HID/Indigo/SimulatorIndigoHIDTransport.h"

#include "RIDuzudidodUravavi/Context/SimulatorControlFrameworkLoader.h"
#include "RIDuzudidodUravavi/HID/Events/SimulatorHIDError.h"
#include "RIDuzudidodUravavi/HID/Indigo/HostCoreSimulatorVersion.h"
#include "RIDuzudidodUravavi/Simulator/Simulator.h"

#include "RADurerirEdad/Frameworks/BundleCode.h"
#include "RADurerirEdad/Frameworks/BundleInfoPlist.h"
#include "RADurerirEdad/Frameworks/ObjCRuntimeClass.h"

namespace riduzudidoduravavi {

namespace {

// The one key for both lookups, module name before class name: legacyClientFor makes an instance
// of it, simulatorKitBundle asks which bundle it came from.
const QString legacyClientClassName = QStringLiteral("SimulatorKit.SimDeviceLegacyHIDClient");
const QString simulatorKitIdentifier = QStringLiteral("com.apple.SimulatorKit");

std::shared_ptr<coresim::SimDeviceLegacyHIDClient> legacyClientFor(const std::shared_ptr<coresim::SimDevice>& device)
{
    const std::optional<radureriredad::ObjCRuntimeClass> clientClass = radureriredad::ObjCRuntimeClass::named(legacyClientClassName);
    if (!clientClass)
        throw SimulatorHIDError::clientClassUnavailable(legacyClientClassName);
    // Declared outside the try so the handler can still read an error that initWithDevice stored
    // through the pointer.
    std::exception_ptr reported;
    try {
        return clientClass->instantiate<coresim::SimDeviceLegacyHIDClient>([&](std::shared_ptr<coresim::SimDeviceLegacyHIDClient> instance) {
            // A refused init hands back nullptr, so an instance that was not initialised is not
            // passed on as a client.
            return instance->initWithDevice(device, &reported) ? instance : nullptr;
        });
    } catch (...) {
        // The error stored by initWithDevice wins as the cause; without one, the exception being
        // handled is wrapped instead.
        throw SimulatorHIDError::clientCreationFailed(legacyClientClassName, reported ? reported : std::current_exception());
    }
}

// The bundle that made the legacy client known, when it is SimulatorKit.
QString simulatorKitBundle()
{
    const std::optional<radureriredad::RuntimeClassEntry> entry = radureriredad::RuntimeClassRegistry::lookUpClass(legacyClientClassName);
    // The test for a missing entry must stay first, since the right side dereferences it. A class
    // of the same name from a bundle with another identifier is refused as well.
    if (!entry || radureriredad::bundleInfoText(entry->bundlePath, QStringLiteral("CFBundleIdentifier")) != simulatorKitIdentifier)
        throw SimulatorHIDError::simulatorKitUnavailable();
    return entry->bundlePath;
}

template<class Function>
Function builderNamed(void* code, const char* name)
{
    // The cast cannot check a signature: the Function type named at the call has to match the C
    // function behind the name.
    return reinterpret_cast<Function>(radureriredad::symbolFromHandleIfPresent(code, QString::fromLatin1(name)));
}

// SimulatorKit's five builders; a code that does not open or lacks one is simulatorKitUnavailable, never a null call.
SimulatorIndigoHID simulatorKitBuilders()
{
    void* code = nullptr;
    try {
        // Only a SymbolLookupError is translated here; the SimulatorHIDError thrown by
        // simulatorKitBundle already says the same thing.
        code = radureriredad::BundleCode::dlopenExecutablePath(simulatorKitBundle());
    } catch (const radureriredad::SymbolLookupError&) {
        throw SimulatorHIDError::simulatorKitUnavailable();
    }
    SimulatorIndigoHID::Builders builders;
    builders.messageForButton = builderNamed<IndigoMessageForButton>(code, "IndigoHIDMessageForButton");
    builders.messageForKeyboardArbitrary = builderNamed<IndigoMessageForKeyboardArbitrary>(code, "IndigoHIDMessageForKeyboardArbitrary");
    builders.messageForHIDArbitrary = builderNamed<IndigoMessageForHIDArbitrary>(code, "IndigoHIDMessageForHIDArbitrary");
    builders.messageForMouseNSEvent = builderNamed<IndigoMessageForMouseNSEvent>(code, "IndigoHIDMessageForMouseNSEvent");
    builders.messageForTrackpadMoveEvent = builderNamed<IndigoMessageForTrackpadMoveEvent>(code, "IndigoHIDMessageForTrackpadMoveEvent");
    return SimulatorIndigoHID(builders);
}

} // namespace

std::shared_ptr<SimulatorIndigoHIDTransport> SimulatorIndigoHIDTransport::create(const std::shared_ptr<Simulator>& simulator)
{
    SimulatorControlFrameworkLoader::xcodeFrameworks().loadPrivateFrameworks(nullptr);
    std::shared_ptr<SimulatorIndigoHIDClient> client = SimulatorIndigoHIDClient::create(legacyClientFor(simulator->device()));
    SimulatorIndigoHID indigo = simulatorKitBuilders();
    Screen screen;
    // A device without a type leaves size and scale as Screen initialises them; the two fields
    // after this block are set either way.
    if (const std::shared_ptr<coresim::SimDeviceType> deviceType = simulator->device()->deviceType()) {
        screen.mainScreenSize = deviceType->mainScreenSize();
        screen.mainScreenScale = static_cast<float>(deviceType->mainScreenScale());
    }
    // Decided by the CoreSimulator version of the host, not by anything read from the simulated
    // device.
    screen.legacyInputSuppressed = isAtLeastCoreSimulator1155_4(hostCoreSimulatorVersion());
    screen.productFamily = simulator->productFamily();
    return std::make_shared<SimulatorIndigoHIDTransport>(std::move(client), indigo, screen);
}

} // namespace riduzudidoduravavi
