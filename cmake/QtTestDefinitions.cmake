# Qt's test library defines the test's source and build folders for
# QFINDTESTDATA and QTEST_MAIN, which these tests do not use. As absolute
# paths they make every test object differ between clones and defeat ccache.
get_target_property(qt_test_definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER qt_test_definitions EXCLUDE REGEX "^QT_TESTCASE_(BUILD|SOURCE)DIR=")
set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${qt_test_definitions}")
