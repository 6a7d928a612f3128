#!/usr/bin/python3
"""Runs scripts/check-layers over small application folders made for each case."""

import os
import shutil
import subprocess
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "check-layers")

# The order of the features the cases below use, where a case gives no README of its own.
ORDER = """# App

## Feature order

### Core
| tier | features |
|---|---|
| 1 | `Chats`, `Updates`, `DeviceData`, `ApiKeys` |
| 2 | `Projects` |

### Views
| tier | features |
|---|---|
| 1 | `Style` |
| 2 | `Controls` |

### Screens
| tier | features |
|---|---|
| 1 | `Home`, `Sidebar`, `Browser`, `ApiKeys` |

## After the order
"""

# (name, files of the application folder, expected findings as parts of lines; none: it passes)
CASES = [
    ("includes that run downward pass",
     {"Core/Projects/Store.h": "#include <QObject>\n",
      "Views/Controls/Button.h": '#include "Core/Projects/Store.h"\n#include <QWidget>\n',
      "Screens/Home/Home.cpp": '#include "Views/Controls/Button.h"\n#include "Screens/Home/Home.h"\n',
      "Screens/Home/Home.h": "",
      "AppShell/Launch.cpp": '#include "Screens/Home/Home.h"\n',
      "App/main.cpp": '#include "AppShell/Launch.h"\n'},
     []),
    ("a planted upward include fails with the file and the include",
     {"Core/Projects/Store.cpp": '#include "Core/Projects/Store.h"\n#include "Screens/Home/Home.h"\n',
      "Screens/Home/Home.h": ""},
     ['Core/Projects/Store.cpp:2: Core includes "Screens/Home/Home.h" of the higher layer Screens']),
    ("a view that includes a screen fails",
     {"Views/Controls/Button.cpp": '#include "Screens/Sidebar/Row.h"\n'},
     ['Views/Controls/Button.cpp:1: Views includes "Screens/Sidebar/Row.h"']),
    ("a Core file that includes a Qt Widgets header fails",
     {"Core/Chats/Store.cpp": "#include <QString>\n#include <QLabel>\n"},
     ["Core/Chats/Store.cpp:2: a Core file includes the Qt Widgets header <QLabel>"]),
    ("a test follows the layer it mirrors",
     {"tests/Core/Chats/StoreTests.cpp": '#include "Views/Style/Colours.h"\n',
      "tests/ScreenHarness/ScreenTest.h": '#include "AppShell/Launch.h"\n'},
     ['tests/Core/Chats/StoreTests.cpp:1: Core includes "Views/Style/Colours.h"']),
    ("a Core test reaches no widget nor higher layer through the support headers",
     {"tests/Core/Chats/StoreTests.cpp": '#include "Support/ChatFixture.h"\n',
      "tests/Support/ChatFixture.h": '#include "Support/PinnedFont.h"\n#include "Support/ChatFixture.h"\n',
      "tests/Support/PinnedFont.h": '#include <QWidget>\n#include "Views/Style/Colours.h"\n'},
     ["tests/Core/Chats/StoreTests.cpp:1: a Core test reaches the Qt Widgets header <QWidget> "
          "through tests/Support/PinnedFont.h:1",
          'tests/Core/Chats/StoreTests.cpp:1: a Core test reaches "Views/Style/Colours.h" of the higher layer Views '
          "through tests/Support/PinnedFont.h:2"]),
    ("a view's test may reach widgets and views through the support headers",
     {"tests/Views/Controls/ButtonTests.cpp": '#include "Support/PinnedFont.h"\n',
      "tests/Support/PinnedFont.h": '#include <QWidget>\n#include "Views/Style/Colours.h"\n'},
     []),
    ("a Core file that names a screen in angle brackets fails",
     {"Core/Projects/Store.cpp": "#include <QString>\n#include <Screens/Home/Home.h>\n"},
     ['Core/Projects/Store.cpp:2: Core includes "Screens/Home/Home.h" of the higher layer Screens']),
    ("an include that climbs out of its folder with ../ counts where it lands",
     {"Core/Projects/Store.cpp": '#include "../../Screens/Home/Home.h"\n',
      "Core/Projects/Model.cpp": '#  include "../Chats/Store.h"\n',
      "Core/Chats/Store.h": "",
      "Views/Controls/Button.cpp": '#include "../../AppShell/Router.h"\n',
      "Screens/Home/Home.h": ""},
     ['Core/Projects/Store.cpp:1: Core includes "../../Screens/Home/Home.h" of the higher layer Screens',
      'Views/Controls/Button.cpp:1: Views includes "../../AppShell/Router.h" of the higher layer AppShell']),
    ("a test that climbs with ../ out of its mirror counts where it lands",
     {"tests/Core/Chats/StoreTests.cpp": '#include "../../../Screens/Home/Home.h"\n',
      "Screens/Home/Home.h": ""},
     ['tests/Core/Chats/StoreTests.cpp:1: Core includes "../../../Screens/Home/Home.h" of the higher layer Screens']),
    ("a name beside the file is that file, not a layer's",
     {"Core/Projects/Store.cpp": '#include "Screens/Home.h"\n',
      "Core/Projects/Screens/Home.h": ""},
     []),
    ("a Core test reaches a screen-harness header of the app shell",
     {"tests/Core/Chats/StoreTests.cpp": '#include "ScreenHarness/ScreenTest.h"\n',
      "tests/ScreenHarness/ScreenTest.h": ""},
     ['tests/Core/Chats/StoreTests.cpp:1: Core includes "ScreenHarness/ScreenTest.h" of the higher layer AppShell']),
    ("each test folder that mirrors no layer holds the layer of its program",
     {"tests/Browser/PageTests.cpp": '#include "Screens/Browser/Page.h"\n#include "AppShell/Router.h"\n',
      "tests/DeviceDataServices/CalendarTests.cpp": '#include "Core/DeviceData/Eds.h"\n#include <QLabel>\n',
      "tests/Plugins/Plugin.cpp": '#include "Core/Updates/UpdaterPlugin.h"\n#include "Views/Style/Colours.h"\n',
      "tests/integration/KeyringTests.cpp": '#include "Core/ApiKeys/ApiKeyStore.h"\n#include <Screens/ApiKeys/Sheet.h>\n',
      "tests/Launch/LaunchTests.cpp": '#include "AppShell/LaunchSteps.h"\n#include "App/Main.h"\n',
      "tests/ScreenHarness/HomeScreenTests.cpp": '#include "AppShell/SceneWindow.h"\n#include "App/Main.h"\n',
      "tests/shell-host/ShellHostMain.cpp": '#include "AppShell/LaunchSteps.h"\n#include "App/Main.h"\n',
      "tests/CoreTestMain.cpp": '#include "Core/Chats/Store.h"\n#include "Views/Style/Colours.h"\n'},
     ['tests/Browser/PageTests.cpp:2: Screens includes "AppShell/Router.h" of the higher layer AppShell',
      "tests/DeviceDataServices/CalendarTests.cpp:2: a Core file includes the Qt Widgets header <QLabel>",
      'tests/Plugins/Plugin.cpp:2: Core includes "Views/Style/Colours.h" of the higher layer Views',
      'tests/integration/KeyringTests.cpp:2: Core includes "Screens/ApiKeys/Sheet.h" of the higher layer Screens',
      'tests/Launch/LaunchTests.cpp:2: AppShell includes "App/Main.h" of the higher layer App',
      'tests/ScreenHarness/HomeScreenTests.cpp:2: AppShell includes "App/Main.h" of the higher layer App',
      'tests/shell-host/ShellHostMain.cpp:2: AppShell includes "App/Main.h" of the higher layer App',
      'tests/CoreTestMain.cpp:2: Core includes "Views/Style/Colours.h" of the higher layer Views']),
    ("a test folder of no known layer is itself a finding",
     {"tests/Newcomer/NewTests.cpp": '#include "AppShell/Router.h"\n',
      "tests/Newcomer/Other.h": "",
      "tests/Fixtures/Data/sample.h": "",
      "tests/Support/Fixture.h": ""},
     ["tests/Newcomer/NewTests.cpp:1: the test folder tests/Newcomer has no layer in check-layers"]),
    ("a screen that includes the app shell fails",
     {"Screens/Home/Home.cpp": '#include "AppShell/Router.h"\n'},
     ['Screens/Home/Home.cpp:1: Screens includes "AppShell/Router.h" of the higher layer AppShell']),
    ("an include that runs against the features' order fails, naming both files, in every form",
     {"Core/Chats/Store.cpp": '#include "Core/Projects/Model.h"\n#include <Core/Projects/Model.h>\n'
                              '#include "../Projects/Model.h"\n#include "Core/Chats/Store.h"\n',
      "Core/Chats/Store.h": "",
      "Core/Projects/Model.h": '#include "Core/Chats/Store.h"\n',
      "Views/Style/Colours.cpp": '#include "../Controls/Button.h"\n',
      "Views/Controls/Button.h": '#include "Views/Style/Colours.h"\n',
      "Views/Style/Colours.h": ""},
     ["Core/Chats/Store.cpp:1: Core/Chats (tier 1) includes Core/Projects/Model.h of Core/Projects (tier 2), "
      "which is not below it",
      "Core/Chats/Store.cpp:2: Core/Chats (tier 1) includes Core/Projects/Model.h",
      "Core/Chats/Store.cpp:3: Core/Chats (tier 1) includes Core/Projects/Model.h",
      "Views/Style/Colours.cpp:1: Views/Style (tier 1) includes Views/Controls/Button.h of Views/Controls (tier 2)"]),
    ("features of one tier do not include each other, and a test holds its feature's tier",
     {"Screens/Home/Home.cpp": '#include "Screens/Sidebar/Row.h"\n',
      "Screens/Sidebar/Row.h": "",
      "tests/Core/Chats/StoreTests.cpp": '#include "Core/Projects/Model.h"\n#include "Core/Chats/Store.h"\n',
      "tests/Core/Projects/ModelTests.cpp": '#include "Core/Chats/Store.h"\n',
      "Core/Projects/Model.h": "",
      "Core/Chats/Store.h": ""},
     ["Screens/Home/Home.cpp:1: Screens/Home (tier 1) includes Screens/Sidebar/Row.h of Screens/Sidebar (tier 1)",
      "tests/Core/Chats/StoreTests.cpp:1: Core/Chats (tier 1) includes Core/Projects/Model.h"]),
    ("a feature the order does not name is a finding",
     {"Core/Newcomer/Thing.h": "", "tests/Screens/Stranger/StrangerTests.cpp": ""},
     ["Core/Newcomer:1: the feature Core/Newcomer has no tier in README.md",
      "tests/Screens/Stranger:1: the feature Screens/Stranger has no tier in README.md"]),
    ("an application without an order is a finding",
     {"README.md": "# App\n"},
     ['README.md:1: no "## Feature order" section']),
    ("an order that names a feature twice or leaves a layer out is a finding",
     {"README.md": "## Feature order\n### Core\n| 1 | `Chats` |\n| 2 | `Chats` |\n### Views\n| 1 | `Style` |\n"},
     ["README.md:4: Core/Chats stands in two tiers", "README.md:1: the order gives no tiers for Screens"]),
]


REPOSITORY = os.path.dirname(os.path.dirname(SCRIPT))
# The libraries whose READMEs give their folders' order.
LIBRARIES = ["DuzudEvi", "TarnwickSimulators", "TarnwickUpdater"]

# A library's order the cases below use, where a case gives no README of its own.
LIBRARY_ORDER = """# Library

## Feature order

| tier | folders |
|---|---|
| 1 | `Foundation`, `Json` |
| 2 | `Git` |
| 3 | `Tools` |

## After the order
"""

# (name, files of a library folder checked as the agent library, expected findings as parts of lines; none: it passes)
LIBRARY_CASES = [
    ("includes that run downward pass",
     {"Git/Repository.h": '#include "Foundation/Paths.h"\n#include <Json/Json.h>\n#include "../Json/Json.h"\n',
      "Tools/Tool.cpp": '#include "Git/Repository.h"\n#include "Tools/Tool.h"\n#include "Tool.h"\n',
      "Tools/Tool.h": "",
      "tests/Git/RepositoryTests.cpp": '#include "Git/Repository.h"\n#include "TestSupport/Fixture.h"\n',
      "tests/TestSupport/Fixture.h": '#include "Tools/Tool.h"\n'},
     []),
    ("an include of a folder of the same tier fails",
     {"Json/Json.h": '#include "Foundation/Paths.h"\n', "Foundation/Paths.h": ""},
     ["Json/Json.h:1: Json (tier 1) includes Foundation/Paths.h of Foundation (tier 1), which is not below it"]),
    ("a test follows the folder it mirrors, through a helper of a higher folder's tests too",
     {"tests/Foundation/PathsTests.cpp": '#include "Git/Repository.h"\n#include "Tools/ToolTesting.h"\n',
      "tests/Tools/ToolTesting.h": ""},
     ["tests/Foundation/PathsTests.cpp:1: Foundation (tier 1) includes Git/Repository.h of Git (tier 2)",
      "tests/Foundation/PathsTests.cpp:2: Foundation (tier 1) includes tests/Tools/ToolTesting.h of Tools (tier 3)"]),
    ("a folder or test folder the order does not name is a finding",
     {"Newcomer/New.h": "", "tests/Elsewhere/ElsewhereTests.cpp": ""},
     ["Newcomer:1: the folder Newcomer has no tier in README.md",
      "tests/Elsewhere:1: the folder tests/Elsewhere has no tier in README.md"]),
    ("a library without an order is a finding",
     {"README.md": "# Library\n"},
     ['README.md:1: no "## Feature order" section']),
    ("an order that names a folder twice is a finding",
     {"README.md": "## Feature order\n\n| tier | folders |\n|---|---|\n| 1 | `Git` |\n| 2 | `Git` |\n"},
     ["README.md:6: Git stands in two tiers"]),
]


def order_of(readme):
    """The folders of a README's order, as (tier, folder), lowest first."""
    lines = open(readme).read().split("\n")
    start = lines.index("## Feature order")
    order = []
    for line in lines[start + 1:]:
        if line.startswith("## "):
            break
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if len(cells) >= 2 and cells[0].isdigit():
            order.extend((int(cells[0]), folder) for folder in cells[1].split("`")[1::2])
    return sorted(order)


class CheckLayersTest(unittest.TestCase):
    def run_case(self, files):
        with tempfile.TemporaryDirectory() as root:
            scripts = os.path.join(root, "scripts")
            application = os.path.join(root, "VoskDodora2")
            os.makedirs(scripts)
            shutil.copy(SCRIPT, os.path.join(scripts, "check-layers"))
            for path, text in {"README.md": ORDER, **files}.items():
                full = os.path.join(application, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w") as source:
                    source.write(text)
            return subprocess.run([os.path.join(scripts, "check-layers"), application],
                                  capture_output=True, text=True)

    def test_cases(self):
        for name, files, expected in CASES:
            with self.subTest(name):
                result = self.run_case(files)
                self.assertEqual(result.returncode, 1 if expected else 0, result.stdout + result.stderr)
                lines = result.stdout.splitlines()
                self.assertEqual(len(lines), len(expected), result.stdout)
                for part in expected:
                    self.assertTrue(any(part in line for line in lines), f"{part!r} not in {result.stdout!r}")

    def run_library_case(self, name, files):
        with tempfile.TemporaryDirectory() as root:
            for path, text in {"README.md": LIBRARY_ORDER, **files}.items():
                full = os.path.join(root, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w") as source:
                    source.write(text)
            return subprocess.run([SCRIPT, "--library", name, root], capture_output=True, text=True)

    def assert_findings(self, result, expected):
        self.assertEqual(result.returncode, 1 if expected else 0, result.stdout + result.stderr)
        lines = result.stdout.splitlines()
        self.assertEqual(len(lines), len(expected), result.stdout)
        for part in expected:
            self.assertTrue(any(part in line for line in lines), f"{part!r} not in {result.stdout!r}")

    def test_library_cases(self):
        for name, files, expected in LIBRARY_CASES:
            with self.subTest(name):
                self.assert_findings(self.run_library_case("DuzudEvi", files), expected)

    def test_the_services_tests_stand_outside_its_order_while_its_folders_keep_it(self):
        files = {"tests/Async/DeadlineTests.cpp": '#include "Tools/Tool.h"\n',
                 "tests/Git/RepositoryTests.cpp": '#include "Tools/Tool.h"\n',
                 "Git/Repository.cpp": '#include "Tools/Tool.h"\n', "Tools/Tool.h": ""}
        self.assert_findings(self.run_library_case("TarnwickSimulators", files),
                             ["Git/Repository.cpp:1: Git (tier 2) includes Tools/Tool.h of Tools (tier 3)"])

    def test_each_library_fails_on_an_include_against_its_own_order_in_every_form(self):
        for library in LIBRARIES:
            with self.subTest(library):
                order = order_of(os.path.join(REPOSITORY, library, "README.md"))
                (low_tier, lowest), (high_tier, highest) = order[0], order[-1]
                readme = open(os.path.join(REPOSITORY, library, "README.md")).read()
                planted = f'#include "{highest}/Top.h"\n#include <{highest}/Top.h>\n#include "../{highest}/Top.h"\n'
                result = self.run_library_case(library, {"README.md": readme, f"{highest}/Top.h": "",
                                                         f"{lowest}/Low.cpp": planted})
                breach = (f"{lowest} (tier {low_tier}) includes {highest}/Top.h of {highest} (tier {high_tier}), "
                          "which is not below it")
                self.assert_findings(result, [f"{lowest}/Low.cpp:{line}: {breach}" for line in (1, 2, 3)])

    def test_the_application_holds_its_layers(self):
        result = subprocess.run([SCRIPT], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main()
