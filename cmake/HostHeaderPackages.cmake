# CLI11 and nlohmann/json are header only, and Debian installs them once for
# every architecture, under /usr. A cross build searches only the target's
# root, and must not put the host's /usr/include on its include path (the
# host's C library headers would come before the target's): each package's
# config and headers are linked into a small tree of their own in the build
# directory, and found there.
set(_host_packages "${CMAKE_BINARY_DIR}/host-header-packages")
foreach(_package_and_headers IN ITEMS "CLI11:CLI" "nlohmann_json:nlohmann")
  string(REPLACE ":" ";" _pair "${_package_and_headers}")
  list(GET _pair 0 _package)
  list(GET _pair 1 _headers)
  if(NOT EXISTS "/usr/share/cmake/${_package}" OR NOT EXISTS "/usr/include/${_headers}")
    continue()  # find_package then reports it missing
  endif()
  file(MAKE_DIRECTORY "${_host_packages}/share/cmake" "${_host_packages}/include")
  file(CREATE_LINK "/usr/share/cmake/${_package}" "${_host_packages}/share/cmake/${_package}" SYMBOLIC)
  file(CREATE_LINK "/usr/include/${_headers}" "${_host_packages}/include/${_headers}" SYMBOLIC)
  set(${_package}_DIR "${_host_packages}/share/cmake/${_package}" CACHE PATH "" FORCE)
endforeach()
