# The Windows tests run under wine64: each test program through
# wine_run.sh, with a prefix of the build's own (made afresh once in each
# ctest run), no debug output, and one wineserver kept running
# across the test programs so that each does not start its own.
find_program(CONFIGTOOL_WINE64 NAMES wine64 wine PATHS /usr/lib/wine /usr/lib64/wine NO_DEFAULT_PATH)
find_program(CONFIGTOOL_WINE64 NAMES wine64 wine)
find_program(CONFIGTOOL_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine /usr/lib64/wine NO_DEFAULT_PATH)
find_program(CONFIGTOOL_WINESERVER NAMES wineserver64 wineserver)
if(NOT CONFIGTOOL_WINE64 OR NOT CONFIGTOOL_WINESERVER)
  message(WARNING "wine64 not found: the Windows tests are built but cannot run here (Debian package wine64)")
  return()
endif()

set(CONFIGTOOL_WINEPREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine_run.sh.in ${CMAKE_BINARY_DIR}/wine_run.sh
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
               @ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine_run.sh)

# The first test of a run makes the prefix afresh; every Windows test requires it.
add_test(NAME wine_prefix COMMAND ${CMAKE_BINARY_DIR}/wine_run.sh --fresh-prefix)
set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 120)
set(CONFIGTOOL_TESTS_UNDER_WINE ON)
