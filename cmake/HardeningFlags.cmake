# Debian's hardening flags, as dpkg-buildflags gives them to every package of the distribution:
# stack protector, _FORTIFY_SOURCE, format checks, RELRO and BIND_NOW. The build type keeps its
# own -O and -g. Not in sanitizer or fuzz builds, where _FORTIFY_SOURCE hides faults from the
# sanitizers. ZUV_HARDENED tells the package step whether the flags are in.
option(ZUV_HARDENING "Build with the hardening flags of dpkg-buildflags" ON)
set(ZUV_HARDENED OFF)
if(ZUV_HARDENING AND NOT ZUV_SANITIZE AND NOT ZUV_FUZZ)
  find_program(ZUV_DPKG_BUILDFLAGS dpkg-buildflags)
  if(ZUV_DPKG_BUILDFLAGS)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${ZUV_DPKG_BUILDFLAGS} --get ${kind}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
      separate_arguments(flags UNIX_COMMAND "${flags}")
      list(FILTER flags EXCLUDE REGEX "^-(O.*|g)$")
      if(kind STREQUAL LDFLAGS)
        add_link_options(${flags})
      else()
        add_compile_options(${flags})
      endif()
    endforeach()
    set(ZUV_HARDENED ON)
  else()
    message(WARNING "dpkg-buildflags (package dpkg-dev) not found: built without Debian's "
                    "hardening flags, and cpack will refuse to package this build")
  endif()
endif()
