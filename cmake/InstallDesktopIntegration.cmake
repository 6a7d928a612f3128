# Runs at install time (see DesktopIntegration.cmake): writes the desktop
# entry and the D-Bus service file for the prefix being installed to.
set(program "${CMAKE_INSTALL_PREFIX}/bin/Tarnwick")
# Both files quote the program, where these characters would need escapes.
if(program MATCHES "[\"\\`$%]")
  message(FATAL_ERROR "The install prefix must not contain \", \\, `, $ or %: ${CMAKE_INSTALL_PREFIX}")
endif()
set(TARNWICK_PROGRAM "\"${program}\"")
# Installs into several prefixes may run at once (tests do): each writes its
# files apart.
string(MD5 prefix_key "${CMAKE_INSTALL_PREFIX}")
set(staging "${TARNWICK_DESKTOP_STAGING}/${prefix_key}")

foreach(file app.tarnwick.Tarnwick.desktop:share/applications app.tarnwick.Tarnwick.service:share/dbus-1/services)
  string(REPLACE ":" ";" parts "${file}")
  list(GET parts 0 name)
  list(GET parts 1 destination)
  configure_file("${TARNWICK_DESKTOP_TEMPLATES}/${name}.in" "${staging}/${name}" @ONLY)
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${destination}" TYPE FILE FILES "${staging}/${name}")
endforeach()
