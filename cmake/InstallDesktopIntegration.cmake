# Runs at install time (see DesktopIntegration.cmake): writes the desktop
# entry and the D-Bus service file for the prefix being installed to.
set(program "${CMAKE_INSTALL_PREFIX}/bin/Tarnwick")
# Both files quote the program, where these characters would need escapes.
if(program MATCHES "[\"\\`$%]")
  message(FATAL_ERROR "The install prefix must not contain \", \\, `, $ or %: ${CMAKE_INSTALL_PREFIX}")
endif()
set(TARNWICK_PROGRAM "\"${program}\"")

foreach(file app.tarnwick.Tarnwick.desktop:share/applications app.tarnwick.Tarnwick.service:share/dbus-1/services)
  string(REPLACE ":" ";" parts "${file}")
  list(GET parts 0 name)
  list(GET parts 1 destination)
  # What file(INSTALL) does for a file it copies: DESTDIR, the message, the manifest.
  set(installed "${CMAKE_INSTALL_PREFIX}/${destination}/${name}")
  message(STATUS "Installing: $ENV{DESTDIR}${installed}")
  configure_file("${TARNWICK_DESKTOP_TEMPLATES}/${name}.in" "$ENV{DESTDIR}${installed}" @ONLY)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${installed}")
endforeach()
