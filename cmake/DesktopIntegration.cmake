# What lets the desktop start the application and hand it "tarnwick:" links:
# the desktop entry, the D-Bus service file that activates the application
# for org.freedesktop.Application calls, and the icon the entry names. Both
# files name the installed program by its absolute path, so they are written
# at install time, for the prefix being installed to (`cmake --install
# --prefix` included), by InstallDesktopIntegration.cmake.
install(CODE "set(TARNWICK_DESKTOP_TEMPLATES \"${PROJECT_SOURCE_DIR}/Resources\")")
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/InstallDesktopIntegration.cmake)
install(FILES ${PROJECT_SOURCE_DIR}/Resources/icons/app.tarnwick.Tarnwick.svg DESTINATION share/icons/hicolor/scalable/apps)
