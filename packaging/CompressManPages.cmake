# Run by CPack on its staging copy before the package is made: Debian wants manual pages
# gzipped, and with -n so that the package does not change with the time of the build.
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/man*/*.[1-9]")
foreach(page IN LISTS pages)
  execute_process(COMMAND gzip -9 -n -f "${page}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "Cannot compress the manual page ${page}")
  endif()
endforeach()
