# Runs at install time: writes the desktop entry with Exec naming the installed program and
# installs it. Set by the caller: tamso_app_id, tamso_bindir, tamso_datadir (relative to the
# prefix unless absolute) and tamso_desktop_template.

if(IS_ABSOLUTE "${tamso_bindir}")
  set(tamso_program "${tamso_bindir}/tamso")
else()
  set(tamso_program "${CMAKE_INSTALL_PREFIX}/${tamso_bindir}/tamso")
endif()
if(IS_ABSOLUTE "${tamso_datadir}")
  set(tamso_applications "${tamso_datadir}/applications")
else()
  set(tamso_applications "${CMAKE_INSTALL_PREFIX}/${tamso_datadir}/applications")
endif()

# A path with characters the Exec key reserves is quoted, with ", `, $ and \ escaped inside the
# quotes, and every backslash doubled again because the value is a desktop-entry string; a
# percent sign would start a field code.
string(REPLACE "%" "%%" tamso_exec "${tamso_program}")
if(tamso_exec MATCHES "[^-A-Za-z0-9_./+@,:]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" tamso_exec "${tamso_exec}")
  string(REPLACE "\\" "\\\\" tamso_exec "${tamso_exec}")
  set(tamso_exec "\"${tamso_exec}\"")
endif()

set(TAMSO_APP_ID "${tamso_app_id}")
set(tamso_entry "${tamso_applications}/${tamso_app_id}.desktop")
# Written straight into the destination, so installing writes nothing into the build folder.
message(STATUS "Installing: $ENV{DESTDIR}${tamso_entry}")
configure_file("${tamso_desktop_template}" "$ENV{DESTDIR}${tamso_entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${tamso_entry}")
