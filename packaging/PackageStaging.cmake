# Run by CPack on its staging copy before the package is made (PackageChecks.cmake has already
# refused a package that would come out wrong): strips the programs as Debian does, gzips the
# manual pages and writes the changelog signed by the package's maintainer.
# gzip -n: the package does not change with the time of the build.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")

# CPack's strip leaves the compilers' .comment notes; Debian's dh_strip takes them too.
find_program(strip strip REQUIRED)
file(GLOB programs "${root}${CPACK_PACKAGING_INSTALL_PREFIX}/bin/*"
                   "${root}${CPACK_PACKAGING_INSTALL_PREFIX}/libexec/xscreensaver/*"
                   "${root}${CPACK_PACKAGING_INSTALL_PREFIX}/lib/*/zuv/*.so")
foreach(program IN LISTS programs)
  execute_process(COMMAND ${strip} --remove-section=.comment --remove-section=.note
                          --strip-unneeded "${program}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "Cannot strip ${program}")
  endif()
endforeach()

file(GLOB_RECURSE pages "${root}/*/share/man/man*/*.[1-9]")
foreach(page IN LISTS pages)
  execute_process(COMMAND gzip -9 -n -f "${page}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "Cannot compress the manual page ${page}")
  endif()
endforeach()

file(READ "${CPACK_ZUV_CHANGELOG}" changelog)
string(REPLACE "@MAINTAINER@" "${CPACK_DEBIAN_PACKAGE_MAINTAINER}" changelog "${changelog}")
set(doc "${root}${CPACK_PACKAGING_INSTALL_PREFIX}/share/doc/${CPACK_PACKAGE_NAME}")
file(MAKE_DIRECTORY "${doc}")
file(WRITE "${doc}/changelog" "${changelog}")
execute_process(COMMAND gzip -9 -n -f "${doc}/changelog" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "Cannot compress ${doc}/changelog")
endif()
