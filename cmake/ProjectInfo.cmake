# Who publishes this build and where: one setting each, empty until the publisher sets them.
# The about panel reads the home page through the generated ProjectInfo.h (target
# zuv_project_info); the package takes its Homepage, Maintainer, changelog signature, copyright
# Source and AppStream links from the same settings.
set(ZUV_HOME_PAGE "" CACHE STRING
  "Home page for the about panel and the package's Homepage; empty: none")
# Debian's own tools sign with DEBFULLNAME and DEBEMAIL, so those give the default.
set(maintainer "")
if(NOT "$ENV{DEBEMAIL}" STREQUAL "")
  set(maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
  string(STRIP "${maintainer}" maintainer)
endif()
set(ZUV_MAINTAINER "${maintainer}" CACHE STRING
  "The package's Maintainer, \"Name <address>\"; cpack refuses to package without one")
# AppStream's screenshot must be a published image; none until the project publishes one.
set(ZUV_SCREENSHOT_URL "" CACHE STRING
  "Address of the published screenshot for software centres; empty: none")

# A mistyped setting is an error here, not a dead link in the panel or a package lintian rejects.
foreach(address ZUV_HOME_PAGE ZUV_SCREENSHOT_URL)
  if(NOT ${address} STREQUAL "" AND NOT ${address} MATCHES "^https?://[^ \"\\<>]+$")
    message(FATAL_ERROR "${address} must be an http:// or https:// address, not '${${address}}'")
  endif()
endforeach()
if(NOT ZUV_MAINTAINER STREQUAL "" AND NOT ZUV_MAINTAINER MATCHES "^[^<>@]+ <[^<> ]+@[^<> ]+\\.[^<> ]+>$")
  message(FATAL_ERROR "ZUV_MAINTAINER must read \"Name <address>\", not '${ZUV_MAINTAINER}'")
endif()

# Where the installed .qm translations lie, below the installation prefix.
set(ZUV_TRANSLATIONS_DIR ${CMAKE_INSTALL_DATADIR}/zuv/translations)

configure_file(${CMAKE_CURRENT_LIST_DIR}/ProjectInfo.h.in
  ${CMAKE_BINARY_DIR}/generated/ProjectInfo.h @ONLY)
add_library(zuv_project_info INTERFACE)
target_include_directories(zuv_project_info INTERFACE ${CMAKE_BINARY_DIR}/generated)
