# GoogleTest for the tests: the installed package on a native build; on a
# cross build, compiled for the target from Debian's sources (googletest).
if(NOT CMAKE_CROSSCOMPILING)
  find_package(GTest REQUIRED)
  return()
endif()

set(CONFIGTOOL_GOOGLETEST_SOURCE /usr/src/googletest/googletest CACHE PATH "GoogleTest's sources, built for the target")
if(NOT EXISTS ${CONFIGTOOL_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest's sources not found in ${CONFIGTOOL_GOOGLETEST_SOURCE} (Debian package googletest)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(${CONFIGTOOL_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# Its own code is not held to this project's warnings.
set_property(TARGET gtest gtest_main PROPERTY COMPILE_OPTIONS -w)
if(NOT TARGET GTest::gtest_main)  # newer GoogleTest names them itself
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()
