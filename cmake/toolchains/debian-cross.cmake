# A Linux cross build with one of Debian's cross compilers (g++-<triplet>),
# its tests under qemu-user. The including toolchain file sets:
#   CONFIGTOOL_CROSS_TRIPLET      aarch64-linux-gnu, arm-linux-gnueabihf, ...
#   CMAKE_SYSTEM_PROCESSOR        as uname -m names it on the target
#   CONFIGTOOL_QEMU               the qemu-user program (qemu-aarch64, qemu-arm)
#   CONFIGTOOL_DYNAMIC_LOADER     the target's dynamic loader, under /lib
#   CONFIGTOOL_DEB_ARCHITECTURE   the package's architecture as dpkg names it
#
# qemu's -L (or QEMU_LD_PREFIX) would also find the target's C library in the
# cross compiler's sysroot, but it maps every absolute path that exists in
# the sysroot onto it, "/" among them: the file services, which walk a path
# from an opened "/", would then look for /tmp inside the sysroot. So the
# emulator runs the target's dynamic loader, told where the libraries are,
# and every path stays the host's own.
set(CMAKE_SYSTEM_NAME Linux)
set(_sysroot /usr/${CONFIGTOOL_CROSS_TRIPLET})

set(CMAKE_C_COMPILER ${CONFIGTOOL_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${CONFIGTOOL_CROSS_TRIPLET}-g++)

set(CMAKE_FIND_ROOT_PATH ${_sysroot})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(CONFIGTOOL_QEMU_PROGRAM ${CONFIGTOOL_QEMU})
if(CONFIGTOOL_QEMU_PROGRAM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CONFIGTOOL_QEMU_PROGRAM} ${_sysroot}/lib/${CONFIGTOOL_DYNAMIC_LOADER}
                                    --library-path ${_sysroot}/lib)
endif()
