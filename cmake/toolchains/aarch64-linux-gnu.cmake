# 64-bit ARM Linux (a Raspberry Pi 3 or later with a 64-bit system), built with
# Debian's cross compiler (g++-aarch64-linux-gnu); the tests run under
# qemu-aarch64 (qemu-user), with the target's C library from the cross
# compiler's sysroot.
#
# qemu's -L (or QEMU_LD_PREFIX) would also find the C library, but it maps
# every absolute path that exists in the sysroot onto it, "/" among them: the
# file services, which walk a path from an opened "/", would then look for
# /tmp inside the sysroot. So the emulator runs the target's dynamic loader,
# told where the libraries are, and every path stays the host's own.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(CONFIGTOOL_QEMU_AARCH64 qemu-aarch64)
if(CONFIGTOOL_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CONFIGTOOL_QEMU_AARCH64} /usr/aarch64-linux-gnu/lib/ld-linux-aarch64.so.1
                                    --library-path /usr/aarch64-linux-gnu/lib)
endif()

# The package's architecture as dpkg names it.
set(CONFIGTOOL_DEB_ARCHITECTURE arm64)
