#pragma once

#include "RADurerirEdad/Containers/AsyncFileContainer.h"

#include <functional>

namespace radureriredad {

// The file commands of a target: each makes a container and lends it to the
// body for one call. A target without such a container throws its own error
// without calling the body.
class FileCommands {
public:
    using Body = std::function<QCoro::Task<>(std::shared_ptr<AsyncFileContainer>)>;

    virtual ~FileCommands() = default;
    virtual QCoro::Task<> withContainerApplication(QString bundleID, Body body) = 0;
    virtual QCoro::Task<> withAuxiliary(Body body) = 0;
    virtual QCoro::Task<> withApplicationContainers(Body body) = 0;
    virtual QCoro::Task<> withGroupContainers(Body body) = 0;
    virtual QCoro::Task<> withRootFilesystem(Body body) = 0;
    virtual QCoro::Task<> withMediaDirectory(Body body) = 0;
    virtual QCoro::Task<> withProvisioningProfiles(Body body) = 0;
    virtual QCoro::Task<> withMDMProfiles(Body body) = 0;
    virtual QCoro::Task<> withSpringboardIconLayout(Body body) = 0;
    virtual QCoro::Task<> withWallpaper(Body body) = 0;
    virtual QCoro::Task<> withDiskImages(Body body) = 0;
    virtual QCoro::Task<> withSymbols(Body body) = 0;
};

// The kinds of container a command names; any other text is a kind too.
namespace FileContainerKind {
inline constexpr const char* application = "application";
inline constexpr const char* auxillary = "auxillary";
inline constexpr const char* crashes = "crashes";
inline constexpr const char* diskImages = "disk_images";
inline constexpr const char* group = "group";
inline constexpr const char* mdmProfiles = "mdm_profiles";
inline constexpr const char* media = "media";
inline constexpr const char* provisioningProfiles = "provisioning_profiles";
inline constexpr const char* root = "root";
inline constexpr const char* springboardIcons = "springboard_icons";
inline constexpr const char* symbols = "symbols";
inline constexpr const char* wallpaper = "wallpaper";
inline constexpr const char* xctest = "xctest";
inline constexpr const char* dylib = "dylib";
inline constexpr const char* dsym = "dsym";
inline constexpr const char* framework = "framework";
} // namespace FileContainerKind

} // namespace radureriredad
