/*
 * Holds one sample project as a single string constant, which the round-trip tests parse, write
 * back and compare byte for byte. Tabs, section comments, entry order and the final line break are
 * therefore part of the expected result, not mere formatting. Its objects refer to each other by
 * id, from the root object through targets, groups and phases down to files and settings. The
 * constant is inline, so every source file that includes the header shares one definition.
 */
#pragma once

// A project file as current Xcode writes it, of every kind a repository
// commonly carries: folder-synchronized groups with their exception sets,
// classic groups, a variant group, a Core Data version group, copy phases,
// two Run Script phases with multi-line scripts, package products, a
// dependency on an extension and its configurations.
namespace vosk::XcodeLayoutFixture {

inline constexpr const char* kitchenProjectFile = R"pbx(// !$*UTF8*$!
{
	archiveVersion = 1;
	classes = {
	};
	objectVersion = 77;
	objects = {

/* Begin PBXBuildFile section */
		C0A1000000000000000000B1 /* Alamofire in Frameworks */ = {isa = PBXBuildFile; productRef = C0A1000000000000000000D1 /* Alamofire */; };
		C0A1000000000000000000B2 /* KitchenWidget.appex in Embed Foundation Extensions */ = {isa = PBXBuildFile; fileRef = C0A1000000000000000000F4 /* KitchenWidget.appex */; settings = {ATTRIBUTES = (RemoveHeadersOnCopy, ); }; };
		C0A1000000000000000000B3 /* Localizable.strings in Resources */ = {isa = PBXBuildFile; fileRef = C0A100000000000000000061 /* Localizable.strings */; };
		C0A1000000000000000000B4 /* Model.xcdatamodeld in Sources */ = {isa = PBXBuildFile; fileRef = C0A100000000000000000071 /* Model.xcdatamodeld */; };
		C0A1000000000000000000B5 /* CoreKit in Frameworks */ = {isa = PBXBuildFile; productRef = C0A1000000000000000000D2 /* CoreKit */; };
		C0A1000000000000000000B6 /* Legacy.m in Sources */ = {isa = PBXBuildFile; fileRef = C0A1000000000000000000F6 /* Legacy.m */; settings = {COMPILER_FLAGS = "-fno-objc-arc"; }; };
/* End PBXBuildFile section */

/* Begin PBXContainerItemProxy section */
		C0A100000000000000000021 /* PBXContainerItemProxy */ = {
			isa = PBXContainerItemProxy;
			containerPortal = C0A100000000000000000001 /* Project object */;
			proxyType = 1;
			remoteGlobalIDString = C0A100000000000000000032;
			remoteInfo = KitchenWidget;
		};
		C0A100000000000000000022 /* PBXContainerItemProxy */ = {
			isa = PBXContainerItemProxy;
			containerPortal = C0A100000000000000000001 /* Project object */;
			proxyType = 1;
			remoteGlobalIDString = C0A100000000000000000031;
			remoteInfo = Kitchen;
		};
/* End PBXContainerItemProxy section */

/* Begin PBXCopyFilesBuildPhase section */
		C0A100000000000000000041 /* Embed Foundation Extensions */ = {
			isa = PBXCopyFilesBuildPhase;
			buildActionMask = 2147483647;
			dstPath = "";
			dstSubfolderSpec = 13;
			files = (
				C0A1000000000000000000B2 /* KitchenWidget.appex in Embed Foundation Extensions */,
			);
			name = "Embed Foundation Extensions";
			runOnlyForDeploymentPostprocessing = 0;
		};
		C0A100000000000000000042 /* CopyFiles */ = {
			isa = PBXCopyFilesBuildPhase;
			buildActionMask = 8;
			dstPath = "$(CONTENTS_FOLDER_PATH)/Resources";
			dstSubfolderSpec = 16;
			files = (
			);
			runOnlyForDeploymentPostprocessing = 1;
		};
/* End PBXCopyFilesBuildPhase section */

/* Begin PBXFileReference section */
		C0A1000000000000000000F1 /* Kitchen.app */ = {isa = PBXFileReference; explicitFileType = wrapper.application; includeInIndex = 0; path = Kitchen.app; sourceTree = BUILT_PRODUCTS_DIR; };
		C0A1000000000000000000F2 /* KitchenTests.xctest */ = {isa = PBXFileReference; explicitFileType = wrapper.cfbundle; includeInIndex = 0; path = KitchenTests.xctest; sourceTree = BUILT_PRODUCTS_DIR; };
		C0A1000000000000000000F4 /* KitchenWidget.appex */ = {isa = PBXFileReference; explicitFileType = "wrapper.app-extension"; includeInIndex = 0; path = KitchenWidget.appex; sourceTree = BUILT_PRODUCTS_DIR; };
		C0A1000000000000000000F5 /* WidgetKit.framework */ = {isa = PBXFileReference; lastKnownFileType = wrapper.framework; name = WidgetKit.framework; path = System/Library/Frameworks/WidgetKit.framework; sourceTree = SDKROOT; };
		C0A1000000000000000000F6 /* Legacy.m */ = {isa = PBXFileReference; fileEncoding = 4; lastKnownFileType = sourcecode.c.objc; path = Legacy.m; sourceTree = "<group>"; };
		C0A1000000000000000000F7 /* Model.xcdatamodel */ = {isa = PBXFileReference; lastKnownFileType = wrapper.xcdatamodel; path = Model.xcdatamodel; sourceTree = "<group>"; };
		C0A1000000000000000000F8 /* Model 2.xcdatamodel */ = {isa = PBXFileReference; lastKnownFileType = wrapper.xcdatamodel; path = "Model 2.xcdatamodel"; sourceTree = "<group>"; };
		C0A1000000000000000000F9 /* en */ = {isa = PBXFileReference; lastKnownFileType = text.plist.strings; name = en; path = en.lproj/Localizable.strings; sourceTree = "<group>"; };
		C0A1000000000000000000FA /* de */ = {isa = PBXFileReference; lastKnownFileType = text.plist.strings; name = de; path = de.lproj/Localizable.strings; sourceTree = "<group>"; };
		C0A1000000000000000000FB /* Shared.xcconfig */ = {isa = PBXFileReference; lastKnownFileType = text.xcconfig; path = Shared.xcconfig; sourceTree = "<group>"; };
/* End PBXFileReference section */

/* Begin PBXFileSystemSynchronizedBuildFileExceptionSet section */
		C0A100000000000000000051 /* Exceptions for "Kitchen" folder in "Kitchen" target */ = {
			isa = PBXFileSystemSynchronizedBuildFileExceptionSet;
			membershipExceptions = (
				Info.plist,
				"Preview Content/Sample Data.json",
			);
			target = C0A100000000000000000031 /* Kitchen */;
		};
		C0A100000000000000000052 /* Exceptions for "KitchenWidget" folder in "KitchenWidget" target */ = {
			isa = PBXFileSystemSynchronizedBuildFileExceptionSet;
			membershipExceptions = (
				Info.plist,
			);
			target = C0A100000000000000000032 /* KitchenWidget */;
		};
/* End PBXFileSystemSynchronizedBuildFileExceptionSet section */

/* Begin PBXFileSystemSynchronizedRootGroup section */
		C0A100000000000000000053 /* Kitchen */ = {
			isa = PBXFileSystemSynchronizedRootGroup;
			exceptions = (
				C0A100000000000000000051 /* Exceptions for "Kitchen" folder in "Kitchen" target */,
			);
			path = Kitchen;
			sourceTree = "<group>";
		};
		C0A100000000000000000054 /* KitchenTests */ = {
			isa = PBXFileSystemSynchronizedRootGroup;
			path = KitchenTests;
			sourceTree = "<group>";
		};
		C0A100000000000000000055 /* KitchenWidget */ = {
			isa = PBXFileSystemSynchronizedRootGroup;
			exceptions = (
				C0A100000000000000000052 /* Exceptions for "KitchenWidget" folder in "KitchenWidget" target */,
			);
			explicitFileTypes = {
			};
			explicitFolders = (
			);
			path = KitchenWidget;
			sourceTree = "<group>";
		};
/* End PBXFileSystemSynchronizedRootGroup section */

/* Begin PBXFrameworksBuildPhase section */
		C0A100000000000000000043 /* Frameworks */ = {
			isa = PBXFrameworksBuildPhase;
			buildActionMask = 2147483647;
			files = (
				C0A1000000000000000000B1 /* Alamofire in Frameworks */,
				C0A1000000000000000000B5 /* CoreKit in Frameworks */,
			);
			runOnlyForDeploymentPostprocessing = 0;
		};
		C0A100000000000000000044 /* Frameworks */ = {
			isa = PBXFrameworksBuildPhase;
			buildActionMask = 2147483647;
			files = (
			);
			runOnlyForDeploymentPostprocessing = 0;
		};
/* End PBXFrameworksBuildPhase section */

/* Begin PBXGroup section */
		C0A100000000000000000011 = {
			isa = PBXGroup;
			children = (
				C0A100000000000000000053 /* Kitchen */,
				C0A100000000000000000054 /* KitchenTests */,
				C0A100000000000000000055 /* KitchenWidget */,
				C0A100000000000000000013 /* Classic */,
				C0A100000000000000000014 /* Frameworks */,
				C0A100000000000000000012 /* Products */,
			);
			sourceTree = "<group>";
		};
		C0A100000000000000000012 /* Products */ = {
			isa = PBXGroup;
			children = (
				C0A1000000000000000000F1 /* Kitchen.app */,
				C0A1000000000000000000F2 /* KitchenTests.xctest */,
				C0A1000000000000000000F4 /* KitchenWidget.appex */,
			);
			name = Products;
			sourceTree = "<group>";
		};
		C0A100000000000000000013 /* Classic */ = {
			isa = PBXGroup;
			children = (
				C0A1000000000000000000F6 /* Legacy.m */,
				C0A100000000000000000061 /* Localizable.strings */,
				C0A100000000000000000071 /* Model.xcdatamodeld */,
				C0A1000000000000000000FB /* Shared.xcconfig */,
			);
			path = Classic;
			sourceTree = "<group>";
		};
		C0A100000000000000000014 /* Frameworks */ = {
			isa = PBXGroup;
			children = (
				C0A1000000000000000000F5 /* WidgetKit.framework */,
			);
			name = Frameworks;
			sourceTree = "<group>";
		};
/* End PBXGroup section */

/* Begin PBXNativeTarget section */
		C0A100000000000000000031 /* Kitchen */ = {
			isa = PBXNativeTarget;
			buildConfigurationList = C0A100000000000000000093 /* Build configuration list for PBXNativeTarget "Kitchen" */;
			buildPhases = (
				C0A100000000000000000045 /* Sources */,
				C0A100000000000000000043 /* Frameworks */,
				C0A100000000000000000046 /* Resources */,
				C0A100000000000000000041 /* Embed Foundation Extensions */,
				C0A100000000000000000042 /* CopyFiles */,
				C0A100000000000000000047 /* SwiftLint */,
				C0A100000000000000000048 /* ShellScript */,
			);
			buildRules = (
			);
			dependencies = (
				C0A100000000000000000024 /* PBXTargetDependency */,
			);
			fileSystemSynchronizedGroups = (
				C0A100000000000000000053 /* Kitchen */,
			);
			name = Kitchen;
			packageProductDependencies = (
				C0A1000000000000000000D1 /* Alamofire */,
				C0A1000000000000000000D2 /* CoreKit */,
			);
			productName = Kitchen;
			productReference = C0A1000000000000000000F1 /* Kitchen.app */;
			productType = "com.apple.product-type.application";
		};
		C0A100000000000000000032 /* KitchenWidget */ = {
			isa = PBXNativeTarget;
			buildConfigurationList = C0A100000000000000000094 /* Build configuration list for PBXNativeTarget "KitchenWidget" */;
			buildPhases = (
				C0A100000000000000000049 /* Sources */,
				C0A100000000000000000044 /* Frameworks */,
			);
			buildRules = (
			);
			dependencies = (
			);
			fileSystemSynchronizedGroups = (
				C0A100000000000000000055 /* KitchenWidget */,
			);
			name = KitchenWidget;
			packageProductDependencies = (
			);
			productName = KitchenWidget;
			productReference = C0A1000000000000000000F4 /* KitchenWidget.appex */;
			productType = "com.apple.product-type.app-extension";
		};
		C0A100000000000000000033 /* KitchenTests */ = {
			isa = PBXNativeTarget;
			buildConfigurationList = C0A100000000000000000095 /* Build configuration list for PBXNativeTarget "KitchenTests" */;
			buildPhases = (
				C0A10000000000000000004A /* Sources */,
			);
			buildRules = (
			);
			dependencies = (
				C0A100000000000000000025 /* PBXTargetDependency */,
			);
			fileSystemSynchronizedGroups = (
				C0A100000000000000000054 /* KitchenTests */,
			);
			name = KitchenTests;
			packageProductDependencies = (
			);
			productName = KitchenTests;
			productReference = C0A1000000000000000000F2 /* KitchenTests.xctest */;
			productType = "com.apple.product-type.bundle.unit-test";
		};
/* End PBXNativeTarget section */

/* Begin PBXProject section */
		C0A100000000000000000001 /* Project object */ = {
			isa = PBXProject;
			attributes = {
				BuildIndependentTargetsInParallel = 1;
				LastSwiftUpdateCheck = 1620;
				LastUpgradeCheck = 1620;
				TargetAttributes = {
					C0A100000000000000000031 = {
						CreatedOnToolsVersion = 16.2;
					};
					C0A100000000000000000032 = {
						CreatedOnToolsVersion = 16.2;
					};
					C0A100000000000000000033 = {
						CreatedOnToolsVersion = 16.2;
						TestTargetID = C0A100000000000000000031;
					};
				};
			};
			buildConfigurationList = C0A100000000000000000092 /* Build configuration list for PBXProject "Kitchen" */;
			developmentRegion = en;
			hasScannedForEncodings = 0;
			knownRegions = (
				en,
				Base,
				de,
			);
			mainGroup = C0A100000000000000000011;
			minimizedProjectReferenceProxies = 1;
			packageReferences = (
				C0A1000000000000000000E1 /* XCRemoteSwiftPackageReference "Alamofire" */,
				C0A1000000000000000000E2 /* XCLocalSwiftPackageReference "Packages/CoreKit" */,
			);
			preferredProjectObjectVersion = 77;
			productRefGroup = C0A100000000000000000012 /* Products */;
			projectDirPath = "";
			projectRoot = "";
			targets = (
				C0A100000000000000000031 /* Kitchen */,
				C0A100000000000000000033 /* KitchenTests */,
				C0A100000000000000000032 /* KitchenWidget */,
			);
		};
/* End PBXProject section */

/* Begin PBXResourcesBuildPhase section */
		C0A100000000000000000046 /* Resources */ = {
			isa = PBXResourcesBuildPhase;
			buildActionMask = 2147483647;
			files = (
				C0A1000000000000000000B3 /* Localizable.strings in Resources */,
			);
			runOnlyForDeploymentPostprocessing = 0;
		};
/* End PBXResourcesBuildPhase section */

/* Begin PBXShellScriptBuildPhase section */
		C0A100000000000000000047 /* SwiftLint */ = {
			isa = PBXShellScriptBuildPhase;
			alwaysOutOfDate = 1;
			buildActionMask = 2147483647;
			files = (
			);
			inputFileListPaths = (
			);
			inputPaths = (
				"$(SRCROOT)//Kitchen/.swiftlint.yml",
			);
			name = SwiftLint;
			outputFileListPaths = (
			);
			outputPaths = (
			);
			runOnlyForDeploymentPostprocessing = 0;
			shellPath = /bin/sh;
			shellScript = "# Lint only where SwiftLint is installed.\nif [[ \"$(uname -m)\" == arm64 ]]; then\n\texport PATH=\"/opt/homebrew/bin:$PATH\"\nfi\nif which swiftlint > /dev/null; then\n  swiftlint --config \"${SRCROOT}/.swiftlint.yml\"\nelse\n  echo \"warning: SwiftLint not installed, see https://github.com/realm/SwiftLint\"\nfi\n";
		};
		C0A100000000000000000048 /* ShellScript */ = {
			isa = PBXShellScriptBuildPhase;
			buildActionMask = 2147483647;
			files = (
			);
			inputFileListPaths = (
				"$(SRCROOT)/Scripts/inputs.xcfilelist",
			);
			inputPaths = (
			);
			outputFileListPaths = (
			);
			outputPaths = (
				"$(DERIVED_FILE_DIR)/stamp",
			);
			runOnlyForDeploymentPostprocessing = 0;
			shellPath = /bin/bash;
			shellScript = "printf 'built %s\\n' \"$PRODUCT_NAME\" > \"$DERIVED_FILE_DIR/stamp\"\n";
			showEnvVarsInLog = 0;
		};
/* End PBXShellScriptBuildPhase section */

/* Begin PBXSourcesBuildPhase section */
		C0A100000000000000000045 /* Sources */ = {
			isa = PBXSourcesBuildPhase;
			buildActionMask = 2147483647;
			files = (
				C0A1000000000000000000B4 /* Model.xcdatamodeld in Sources */,
				C0A1000000000000000000B6 /* Legacy.m in Sources */,
			);
			runOnlyForDeploymentPostprocessing = 0;
		};
		C0A100000000000000000049 /* Sources */ = {
			isa = PBXSourcesBuildPhase;
			buildActionMask = 2147483647;
			files = (
			);
			runOnlyForDeploymentPostprocessing = 0;
		};
		C0A10000000000000000004A /* Sources */ = {
			isa = PBXSourcesBuildPhase;
			buildActionMask = 2147483647;
			files = (
			);
			runOnlyForDeploymentPostprocessing = 0;
		};
/* End PBXSourcesBuildPhase section */

/* Begin PBXTargetDependency section */
		C0A100000000000000000024 /* PBXTargetDependency */ = {
			isa = PBXTargetDependency;
			target = C0A100000000000000000032 /* KitchenWidget */;
			targetProxy = C0A100000000000000000021 /* PBXContainerItemProxy */;
		};
		C0A100000000000000000025 /* PBXTargetDependency */ = {
			isa = PBXTargetDependency;
			target = C0A100000000000000000031 /* Kitchen */;
			targetProxy = C0A100000000000000000022 /* PBXContainerItemProxy */;
		};
/* End PBXTargetDependency section */

/* Begin PBXVariantGroup section */
		C0A100000000000000000061 /* Localizable.strings */ = {
			isa = PBXVariantGroup;
			children = (
				C0A1000000000000000000F9 /* en */,
				C0A1000000000000000000FA /* de */,
			);
			name = Localizable.strings;
			sourceTree = "<group>";
		};
/* End PBXVariantGroup section */

/* Begin XCBuildConfiguration section */
		C0A100000000000000000081 /* Debug */ = {
			isa = XCBuildConfiguration;
			baseConfigurationReference = C0A1000000000000000000FB /* Shared.xcconfig */;
			buildSettings = {
				ALWAYS_SEARCH_USER_PATHS = NO;
				ASSETCATALOG_COMPILER_GENERATE_SWIFT_ASSET_SYMBOL_EXTENSIONS = YES;
				CLANG_ANALYZER_NONNULL = YES;
				CLANG_CXX_LANGUAGE_STANDARD = "gnu++20";
				CLANG_ENABLE_MODULES = YES;
				COPY_PHASE_STRIP = NO;
				DEBUG_INFORMATION_FORMAT = dwarf;
				ENABLE_STRICT_OBJC_MSGSEND = YES;
				ENABLE_TESTABILITY = YES;
				GCC_C_LANGUAGE_STANDARD = gnu17;
				GCC_OPTIMIZATION_LEVEL = 0;
				GCC_PREPROCESSOR_DEFINITIONS = (
					"DEBUG=1",
					"$(inherited)",
				);
				HEADER_SEARCH_PATHS = "$SRCROOT//include";
				IPHONEOS_DEPLOYMENT_TARGET = 18.2;
				MTL_ENABLE_DEBUG_INFO = INCLUDE_SOURCE;
				ONLY_ACTIVE_ARCH = YES;
				SDKROOT = iphoneos;
				SWIFT_ACTIVE_COMPILATION_CONDITIONS = "DEBUG $(inherited)";
				SWIFT_OPTIMIZATION_LEVEL = "-Onone";
			};
			name = Debug;
		};
		C0A100000000000000000082 /* Release */ = {
			isa = XCBuildConfiguration;
			baseConfigurationReference = C0A1000000000000000000FB /* Shared.xcconfig */;
			buildSettings = {
				ALWAYS_SEARCH_USER_PATHS = NO;
				ASSETCATALOG_COMPILER_GENERATE_SWIFT_ASSET_SYMBOL_EXTENSIONS = YES;
				CLANG_ANALYZER_NONNULL = YES;
				CLANG_CXX_LANGUAGE_STANDARD = "gnu++20";
				CLANG_ENABLE_MODULES = YES;
				COPY_PHASE_STRIP = NO;
				DEBUG_INFORMATION_FORMAT = "dwarf-with-dsym";
				ENABLE_NS_ASSERTIONS = NO;
				ENABLE_STRICT_OBJC_MSGSEND = YES;
				GCC_C_LANGUAGE_STANDARD = gnu17;
				HEADER_SEARCH_PATHS = "$SRCROOT//include";
				IPHONEOS_DEPLOYMENT_TARGET = 18.2;
				MTL_ENABLE_DEBUG_INFO = NO;
				SDKROOT = iphoneos;
				SWIFT_COMPILATION_MODE = wholemodule;
				VALIDATE_PRODUCT = YES;
			};
			name = Release;
		};
		C0A100000000000000000083 /* Debug */ = {
			isa = XCBuildConfiguration;
			buildSettings = {
				ASSETCATALOG_COMPILER_APPICON_NAME = AppIcon;
				ASSETCATALOG_COMPILER_GLOBAL_ACCENT_COLOR_NAME = AccentColor;
				CODE_SIGN_STYLE = Automatic;
				CURRENT_PROJECT_VERSION = 1;
				DEVELOPMENT_ASSET_PATHS = "\"Kitchen/Preview Content\"";
				ENABLE_PREVIEWS = YES;
				GENERATE_INFOPLIST_FILE = YES;
				INFOPLIST_FILE = Kitchen/Info.plist;
				INFOPLIST_KEY_CFBundleDisplayName = "Kitchen – Rezepte";
				INFOPLIST_KEY_UIApplicationSceneManifest_Generation = YES;
				INFOPLIST_KEY_UILaunchScreen_Generation = YES;
				"INFOPLIST_KEY_UISupportedInterfaceOrientations[sdk=iphoneos*]" = "UIInterfaceOrientationPortrait UIInterfaceOrientationLandscapeLeft UIInterfaceOrientationLandscapeRight";
				LD_RUNPATH_SEARCH_PATHS = (
					"$(inherited)",
					"@executable_path/Frameworks",
				);
				MARKETING_VERSION = 1.0;
				OTHER_LDFLAGS = (
					"-ObjC",
				);
				PRODUCT_BUNDLE_IDENTIFIER = com.example.Kitchen;
				PRODUCT_NAME = "$(TARGET_NAME)";
				SWIFT_EMIT_LOC_STRINGS = YES;
				SWIFT_VERSION = 5.0;
				TARGETED_DEVICE_FAMILY = "1,2";
			};
			name = Debug;
		};
		C0A100000000000000000084 /* Release */ = {
			isa = XCBuildConfiguration;
			buildSettings = {
				ASSETCATALOG_COMPILER_APPICON_NAME = AppIcon;
				ASSETCATALOG_COMPILER_GLOBAL_ACCENT_COLOR_NAME = AccentColor;
				CODE_SIGN_STYLE = Automatic;
				CURRENT_PROJECT_VERSION = 1;
				DEVELOPMENT_ASSET_PATHS = "\"Kitchen/Preview Content\"";
				ENABLE_PREVIEWS = YES;
				GENERATE_INFOPLIST_FILE = YES;
				INFOPLIST_FILE = Kitchen/Info.plist;
				INFOPLIST_KEY_CFBundleDisplayName = "Kitchen – Rezepte";
				INFOPLIST_KEY_UIApplicationSceneManifest_Generation = YES;
				INFOPLIST_KEY_UILaunchScreen_Generation = YES;
				"INFOPLIST_KEY_UISupportedInterfaceOrientations[sdk=iphoneos*]" = "UIInterfaceOrientationPortrait UIInterfaceOrientationLandscapeLeft UIInterfaceOrientationLandscapeRight";
				LD_RUNPATH_SEARCH_PATHS = (
					"$(inherited)",
					"@executable_path/Frameworks",
				);
				MARKETING_VERSION = 1.0;
				OTHER_LDFLAGS = (
					"-ObjC",
				);
				PRODUCT_BUNDLE_IDENTIFIER = com.example.Kitchen;
				PRODUCT_NAME = "$(TARGET_NAME)";
				SWIFT_EMIT_LOC_STRINGS = YES;
				SWIFT_VERSION = 5.0;
				TARGETED_DEVICE_FAMILY = "1,2";
			};
			name = Release;
		};
		C0A100000000000000000085 /* Debug */ = {
			isa = XCBuildConfiguration;
			buildSettings = {
				CODE_SIGN_STYLE = Automatic;
				GENERATE_INFOPLIST_FILE = YES;
				INFOPLIST_FILE = KitchenWidget/Info.plist;
				LD_RUNPATH_SEARCH_PATHS = (
					"$(inherited)",
					"@executable_path/Frameworks",
					"@executable_path/../../Frameworks",
				);
				PRODUCT_BUNDLE_IDENTIFIER = com.example.Kitchen.KitchenWidget;
				PRODUCT_NAME = "$(TARGET_NAME)";
				SKIP_INSTALL = YES;
				SWIFT_VERSION = 5.0;
			};
			name = Debug;
		};
		C0A100000000000000000086 /* Release */ = {
			isa = XCBuildConfiguration;
			buildSettings = {
				CODE_SIGN_STYLE = Automatic;
				GENERATE_INFOPLIST_FILE = YES;
				INFOPLIST_FILE = KitchenWidget/Info.plist;
				LD_RUNPATH_SEARCH_PATHS = (
					"$(inherited)",
					"@executable_path/Frameworks",
					"@executable_path/../../Frameworks",
				);
				PRODUCT_BUNDLE_IDENTIFIER = com.example.Kitchen.KitchenWidget;
				PRODUCT_NAME = "$(TARGET_NAME)";
				SKIP_INSTALL = YES;
				SWIFT_VERSION = 5.0;
			};
			name = Release;
		};
		C0A100000000000000000087 /* Debug */ = {
			isa = XCBuildConfiguration;
			buildSettings = {
				BUNDLE_LOADER = "$(TEST_HOST)";
				GENERATE_INFOPLIST_FILE = YES;
				PRODUCT_BUNDLE_IDENTIFIER = com.example.KitchenTests;
				PRODUCT_NAME = "$(TARGET_NAME)";
				TEST_HOST = "$(BUILT_PRODUCTS_DIR)/Kitchen.app/$(BUNDLE_EXECUTABLE_FOLDER_PATH)/Kitchen";
			};
			name = Debug;
		};
		C0A100000000000000000088 /* Release */ = {
			isa = XCBuildConfiguration;
			buildSettings = {
				BUNDLE_LOADER = "$(TEST_HOST)";
				GENERATE_INFOPLIST_FILE = YES;
				PRODUCT_BUNDLE_IDENTIFIER = com.example.KitchenTests;
				PRODUCT_NAME = "$(TARGET_NAME)";
				TEST_HOST = "$(BUILT_PRODUCTS_DIR)/Kitchen.app/$(BUNDLE_EXECUTABLE_FOLDER_PATH)/Kitchen";
			};
			name = Release;
		};
/* End XCBuildConfiguration section */

/* Begin XCConfigurationList section */
		C0A100000000000000000092 /* Build configuration list for PBXProject "Kitchen" */ = {
			isa = XCConfigurationList;
			buildConfigurations = (
				C0A100000000000000000081 /* Debug */,
				C0A100000000000000000082 /* Release */,
			);
			defaultConfigurationIsVisible = 0;
			defaultConfigurationName = Release;
		};
		C0A100000000000000000093 /* Build configuration list for PBXNativeTarget "Kitchen" */ = {
			isa = XCConfigurationList;
			buildConfigurations = (
				C0A100000000000000000083 /* Debug */,
				C0A100000000000000000084 /* Release */,
			);
			defaultConfigurationIsVisible = 0;
			defaultConfigurationName = Release;
		};
		C0A100000000000000000094 /* Build configuration list for PBXNativeTarget "KitchenWidget" */ = {
			isa = XCConfigurationList;
			buildConfigurations = (
				C0A100000000000000000085 /* Debug */,
				C0A100000000000000000086 /* Release */,
			);
			defaultConfigurationIsVisible = 0;
			defaultConfigurationName = Release;
		};
		C0A100000000000000000095 /* Build configuration list for PBXNativeTarget "KitchenTests" */ = {
			isa = XCConfigurationList;
			buildConfigurations = (
				C0A100000000000000000087 /* Debug */,
				C0A100000000000000000088 /* Release */,
			);
			defaultConfigurationIsVisible = 0;
			defaultConfigurationName = Release;
		};
/* End XCConfigurationList section */

/* Begin XCLocalSwiftPackageReference section */
		C0A1000000000000000000E2 /* XCLocalSwiftPackageReference "Packages/CoreKit" */ = {
			isa = XCLocalSwiftPackageReference;
			relativePath = Packages/CoreKit;
		};
/* End XCLocalSwiftPackageReference section */

/* Begin XCRemoteSwiftPackageReference section */
		C0A1000000000000000000E1 /* XCRemoteSwiftPackageReference "Alamofire" */ = {
			isa = XCRemoteSwiftPackageReference;
			repositoryURL = "https://github.com/Alamofire/Alamofire.git";
			requirement = {
				kind = upToNextMajorVersion;
				minimumVersion = 5.10.2;
			};
		};
/* End XCRemoteSwiftPackageReference section */

/* Begin XCSwiftPackageProductDependency section */
		C0A1000000000000000000D1 /* Alamofire */ = {
			isa = XCSwiftPackageProductDependency;
			package = C0A1000000000000000000E1 /* XCRemoteSwiftPackageReference "Alamofire" */;
			productName = Alamofire;
		};
		C0A1000000000000000000D2 /* CoreKit */ = {
			isa = XCSwiftPackageProductDependency;
			productName = CoreKit;
		};
/* End XCSwiftPackageProductDependency section */

/* Begin XCVersionGroup section */
		C0A100000000000000000071 /* Model.xcdatamodeld */ = {
			isa = XCVersionGroup;
			children = (
				C0A1000000000000000000F7 /* Model.xcdatamodel */,
				C0A1000000000000000000F8 /* Model 2.xcdatamodel */,
			);
			currentVersion = C0A1000000000000000000F8 /* Model 2.xcdatamodel */;
			path = Model.xcdatamodeld;
			sourceTree = "<group>";
			versionGroupType = wrapper.xcdatamodel;
		};
/* End XCVersionGroup section */
	};
	rootObject = C0A100000000000000000001 /* Project object */;
}
)pbx";

} // namespace vosk::XcodeLayoutFixture
