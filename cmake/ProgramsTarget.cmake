# The target "programs": everything the install takes (programs, icons, pages), none of the
# tests, benchmarks or fuzzers. Every folder counts except those three, so a new program's
# folder joins by itself. Included last, once every folder has been added.
function(zuv_collect_targets directory out)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    cmake_path(GET subdirectory FILENAME name)
    if(NOT name MATCHES "^(tests|bench|fuzz)$")
      zuv_collect_targets(${subdirectory} more)
      list(APPEND targets ${more})
    endif()
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

zuv_collect_targets(${PROJECT_SOURCE_DIR} zuv_program_targets)
# Not Qt Linguist's refresh of the translation sources, which rewrites files in the source tree.
list(FILTER zuv_program_targets EXCLUDE REGEX "^(programs|update_translations|.*_lupdate)$")
foreach(target IN LISTS zuv_program_targets)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL INTERFACE_LIBRARY)
    list(REMOVE_ITEM zuv_program_targets ${target})
  endif()
endforeach()
add_custom_target(programs)
add_dependencies(programs ${zuv_program_targets})
