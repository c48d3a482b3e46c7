# A cross build finds no GoogleTest for its target (Debian's libgtest-dev is
# the host's): it builds GoogleTest from the sources Debian's googletest
# package installs, with the same targets as find_package(GTest) gives.
# A native build takes the installed one; a cross build never looks for one,
# so that the host's own cannot be taken for the target's.
if(NOT CMAKE_CROSSCOMPILING)
  find_package(GTest REQUIRED)
else()
  set(CONFIGTOOL_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian package googletest)")
  if(NOT EXISTS "${CONFIGTOOL_GOOGLETEST_SOURCE}/CMakeLists.txt")
    message(FATAL_ERROR "GoogleTest for ${CMAKE_SYSTEM_PROCESSOR} needs its sources in "
                        "${CONFIGTOOL_GOOGLETEST_SOURCE} (Debian package googletest)")
  endif()
  # GoogleTest is built with its own warnings, not the project's (-Werror among them).
  get_directory_property(_project_options COMPILE_OPTIONS)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory("${CONFIGTOOL_GOOGLETEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "${_project_options}")
  foreach(_library gtest gtest_main gmock gmock_main)
    if(NOT TARGET GTest::${_library})
      add_library(GTest::${_library} ALIAS ${_library})
    endif()
  endforeach()
endif()
