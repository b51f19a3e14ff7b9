# Read by CPack as it starts, before it installs anything: refuses a package that would come
# out wrong (no dependencies, no hardening, no maintainer). Here, not in the staging script, so
# the refusal is followed only by CPack's "Cannot initialize the generator DEB", not by a
# misleading "Problem compressing the directory".

# Without dpkg-shlibdeps, or without `file` to find the binaries for it, CPack only notes it
# and makes a package with an empty Depends.
foreach(tool dpkg-shlibdeps file)
  find_program(found_${tool} ${tool})
  if(NOT found_${tool})
    message(FATAL_ERROR "cpack: ${tool} is missing, so the package would depend on nothing; "
                        "install it (as root: apt-get install dpkg-dev file) and run cpack again")
  endif()
endforeach()
if(NOT CPACK_ZUV_HARDENED)
  message(FATAL_ERROR "cpack: this build has no hardening flags (dpkg-buildflags was missing, or "
                      "it is a sanitizer build); install dpkg-dev, configure again and rebuild")
endif()
if(CPACK_DEBIAN_PACKAGE_MAINTAINER STREQUAL "")
  message(FATAL_ERROR "cpack: the package needs a maintainer; configure with "
                      "-DZUV_MAINTAINER=\"Your Name <you@your.domain>\" (or with DEBEMAIL set)")
endif()
