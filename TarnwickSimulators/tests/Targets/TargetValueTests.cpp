#include "RADurerirEdad/Targets/ApplicationLaunchConfiguration.h"
#include "RADurerirEdad/Targets/InstalledApplication.h"

#include <gtest/gtest.h>

using namespace radureriredad;

TEST(InstalledApplication, InstallTypesFromTheTypeAndTheSigner)
{
    using Type = ApplicationInstallType;
    const std::vector<std::tuple<std::optional<QString>, std::optional<QString>, Type>> cases = {
        {"User", "iPhone Distribution: Example", Type::userEnterprise},
        {"user", "Apple Development: someone", Type::userDevelopment},
        {"USER", "iPhone Developer: someone", Type::userDevelopment},
        {"User", "Someone else", Type::user},
        {"User", std::nullopt, Type::user},
        {"SYSTEM", "iPhone Distribution", Type::system},
        {"Mac", std::nullopt, Type::mac},
        {"", std::nullopt, Type::unknown},
        {"other", std::nullopt, Type::unknown},
        {std::nullopt, "iPhone Distribution", Type::unknown},
    };
    for (const auto& [type, signer, expected] : cases)
        EXPECT_EQ(InstalledApplication::installTypeFrom(type, signer), expected) << type.value_or("(none)").toStdString();
    EXPECT_EQ(InstalledApplication::string(Type::userEnterprise), "user_enterprise");

    const InstalledApplication app{{"Demo", "com.example.demo", "/a/Demo.app", std::nullopt}, Type::user, std::nullopt};
    EXPECT_EQ(app.description(), "Bundle Name: Demo | ID: com.example.demo | Install Type user | Container nil");
    InstalledApplication moved = app;
    moved.dataContainer = "/data";
    EXPECT_FALSE(app == moved);
}

TEST(ApplicationLaunchConfiguration, DescriptionAndModes)
{
    ApplicationLaunchConfiguration configuration;
    configuration.bundleID = "com.example.demo";
    EXPECT_EQ(configuration.description(), "App Launch com.example.demo ((null))");
    configuration.bundleName = "Demo";
    EXPECT_EQ(configuration.description(), "App Launch com.example.demo (Demo)");
    EXPECT_EQ(applicationLaunchModeFrom(2), ApplicationLaunchMode::relaunchIfRunning);
    EXPECT_EQ(applicationLaunchModeFrom(3), std::nullopt);
    EXPECT_TRUE(ApplicationOutput::nullDevice().isNullDevice());
}
