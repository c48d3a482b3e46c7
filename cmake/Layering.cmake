# The libraries' arrows, held by the build. Each library of platform/,
# modules/ and app/ may include the headers of the libraries it links (all
# the way down) and of no other: a header of a library above it, or beside
# it and not linked, fails the build, naming both files. The folders a
# library owns are its own and those below it that no other library owns
# (platform/host/posix/ is platform_host's).
#
# configtool_check_layering() is called once every target is declared: it
# writes what the targets declare to a file that cmake/check_layering.cmake
# reads, and runs that check whenever a file of those folders changes.

function(configtool_targets_below directory out_var)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    configtool_targets_below(${subdirectory} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out_var} ${targets} PARENT_SCOPE)
endfunction()

function(configtool_check_layering)
  configtool_targets_below(${PROJECT_SOURCE_DIR} targets)
  set(declared "")
  set(checked_files "")
  set(layered "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "STATIC_LIBRARY" AND NOT type STREQUAL "EXECUTABLE")
      continue()
    endif()
    get_target_property(source_dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${source_dir})
    if(NOT folder MATCHES "^(platform|modules|app)(/|$)")
      continue()
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    if(NOT links)
      set(links "")
    endif()
    get_target_property(sources ${target} SOURCES)
    set(relative_sources "")
    foreach(source IN LISTS sources)
      if(NOT IS_ABSOLUTE ${source})
        set(source ${source_dir}/${source})
      endif()
      file(RELATIVE_PATH source ${PROJECT_SOURCE_DIR} ${source})
      list(APPEND relative_sources ${source})
    endforeach()
    string(APPEND declared
      "list(APPEND layer_targets ${target})\n"
      "set(layer_${target}_type ${type})\n"
      "set(layer_${target}_folder \"${folder}\")\n"
      "set(layer_${target}_links \"${links}\")\n"
      "set(layer_${target}_sources \"${relative_sources}\")\n")
    list(APPEND layered ${folder})
  endforeach()
  file(WRITE ${PROJECT_BINARY_DIR}/layering_targets.cmake "${declared}")
  foreach(folder IN LISTS layered)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND checked_files ${files})
  endforeach()
  list(REMOVE_DUPLICATES checked_files)
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/layering.checked
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
            -DTARGETS=${PROJECT_BINARY_DIR}/layering_targets.cmake -P ${PROJECT_SOURCE_DIR}/cmake/check_layering.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${PROJECT_BINARY_DIR}/layering.checked
    DEPENDS ${checked_files} ${PROJECT_BINARY_DIR}/layering_targets.cmake ${PROJECT_SOURCE_DIR}/cmake/check_layering.cmake
    COMMENT "Checking that every include follows the libraries' arrows"
    VERBATIM)
  add_custom_target(layering ALL DEPENDS ${PROJECT_BINARY_DIR}/layering.checked)
endfunction()
