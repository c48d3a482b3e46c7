# Packages made by cpack from the install rules: a .deb on Linux (for the
# architecture built: amd64 natively, arm64 from the aarch64 cross build), a
# .zip on Windows.
set(CPACK_PACKAGE_NAME configtool)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "ConfigTool developers")
set(CPACK_PACKAGE_CONTACT "ConfigTool developers <configtool@brimox.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sysop's configuration and maintenance console of the Brimox BBS game")
# One string: set() with several would join them with ";", which dpkg -s shows.
# Lines under 80 characters, as the extended description's lines must be.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "ConfigTool sets up the game's BBS nodes, resets the game and runs its daily\n"
    "maintenance, from a menu in the terminal, from cron (configtool /M) or from a\n"
    "script (configtool nodes, players, maintain, reset, backup, check, log).")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/packages")
set(CPACK_STRIP_FILES ON)

if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "configtool-${PROJECT_VERSION}-windows-${CMAKE_SYSTEM_PROCESSOR}")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  set(CPACK_GENERATOR DEB)
  if(NOT CONFIGTOOL_DEB_ARCHITECTURE)  # a cross toolchain names its own
    execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE CONFIGTOOL_DEB_ARCHITECTURE
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "${CONFIGTOOL_DEB_ARCHITECTURE}")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION admin)  # the sysop's tool, not a game itself
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The completion works without it, with fewer of its niceties.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS bash-completion)
  if(CMAKE_CROSSCOMPILING)
    # dpkg-shlibdeps knows only the libraries of architectures dpkg has
    # installed: the C library's version comes from the newest GLIBC_ symbol
    # version the binary uses (see PackagingDependencies.cmake).
    file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/packaged-binary.txt" CONTENT "$<TARGET_FILE:configtool>")
    set(CPACK_CONFIGTOOL_PACKAGED_BINARY_LIST "${CMAKE_BINARY_DIR}/packaged-binary.txt")
    set(CPACK_CONFIGTOOL_OBJDUMP "${CMAKE_OBJDUMP}")
    set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/PackagingDependencies.cmake")
  else()
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  endif()
endif()

include(CPack)
