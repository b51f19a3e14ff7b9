# Run by `cmake --install` after the hack is in place. XScreenSaver runs a hack by its name
# through $PATH, on which it puts only its own folder (/usr/libexec/xscreensaver on Debian), so
# a hack installed under another prefix (~/.local, /usr/local) is never found in
# <prefix>/libexec/xscreensaver. A link in the prefix's bin folder, which is on the user's
# PATH, makes it found. Under /usr (the Debian package) the hack is where XScreenSaver looks.
# Set before this runs: ZUV_HACK_DIR and ZUV_BIN_DIR, as configured.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr" OR IS_ABSOLUTE "${ZUV_HACK_DIR}" OR ZUV_HACK_DIR STREQUAL ZUV_BIN_DIR)
  return()
endif()
set(bin "${CMAKE_INSTALL_PREFIX}/${ZUV_BIN_DIR}")
file(RELATIVE_PATH target "${bin}" "${CMAKE_INSTALL_PREFIX}/${ZUV_HACK_DIR}/zuv-saver")
set(link "$ENV{DESTDIR}${bin}/zuv-saver")
message(STATUS "Installing: ${link} -> ${target} (XScreenSaver finds hacks on PATH)")
file(MAKE_DIRECTORY "$ENV{DESTDIR}${bin}")
file(CREATE_LINK "${target}" "${link}" SYMBOLIC)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${link}")
