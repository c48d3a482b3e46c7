# Read by cpack: the .deb's dependency for a cross build, "libc6 (>= 2.NN)"
# with the newest GLIBC_ symbol version the binary needs (the binary needs
# nothing but the C library: the C++ runtime is linked in).
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_CONFIGTOOL_PACKAGED_BINARY_LIST)
  file(READ "${CPACK_CONFIGTOOL_PACKAGED_BINARY_LIST}" binary)
  execute_process(COMMAND "${CPACK_CONFIGTOOL_OBJDUMP}" -T "${binary}" OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${CPACK_CONFIGTOOL_OBJDUMP} could not read ${binary}")
  endif()
  string(REGEX MATCHALL "GLIBC_[0-9]+\\.[0-9]+(\\.[0-9]+)?" versions "${symbols}")
  set(newest 0)
  foreach(version IN LISTS versions)
    string(REPLACE "GLIBC_" "" version "${version}")
    if(version VERSION_GREATER newest)
      set(newest "${version}")
    endif()
  endforeach()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= ${newest})")
endif()
