# The path a test starts one of the project's programs by. Where the build's
# programs need an emulator (a cross build's CMAKE_CROSSCOMPILING_EMULATOR,
# such as qemu-aarch64), that is a small launcher script in the build
# directory that execs the emulator on the program: the tests then start
# every program the same way, by one path, whether with posix_spawn, forkpty
# or in a shell in tmux, and the emulator runs in the program's own process.
# A Windows test under wine starts a Windows program by Windows' own calls,
# inside wine, so it is given the program itself.
function(configtool_program_under_test out_var target)
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR OR WIN32)
    set(${out_var} "$<TARGET_FILE:${target}>" PARENT_SCOPE)
    return()
  endif()
  set(launcher "${CMAKE_BINARY_DIR}/emulated/${target}")
  set(command "")
  foreach(word IN LISTS CMAKE_CROSSCOMPILING_EMULATOR ITEMS "$<TARGET_FILE:${target}>")
    string(APPEND command " '${word}'")
  endforeach()
  get_property(generated GLOBAL PROPERTY CONFIGTOOL_EMULATED_LAUNCHERS)
  if(NOT target IN_LIST generated)
    file(GENERATE OUTPUT "${launcher}" CONTENT "#!/bin/sh\nexec${command} \"$@\"\n"
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set_property(GLOBAL APPEND PROPERTY CONFIGTOOL_EMULATED_LAUNCHERS ${target})
  endif()
  set(${out_var} "${launcher}" PARENT_SCOPE)
endfunction()

# The emulator alone, for a program from elsewhere (such as the one a package
# installs): build/<preset>/emulator PROGRAM ARGUMENTS...
if(CMAKE_CROSSCOMPILING_EMULATOR)
  set(_emulator_command "")
  foreach(_word IN LISTS CMAKE_CROSSCOMPILING_EMULATOR)
    string(APPEND _emulator_command " '${_word}'")
  endforeach()
  file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/emulator" CONTENT "#!/bin/sh\nexec${_emulator_command} \"$@\"\n"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endif()
