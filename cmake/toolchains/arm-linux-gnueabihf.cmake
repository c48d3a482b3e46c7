# 32-bit ARM Linux with hardware floating point (Raspberry Pi OS's 32-bit
# system), built with Debian's g++-arm-linux-gnueabihf; the tests run under
# qemu-arm (qemu-user).
set(CONFIGTOOL_CROSS_TRIPLET arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CONFIGTOOL_QEMU qemu-arm)
set(CONFIGTOOL_DYNAMIC_LOADER ld-linux-armhf.so.3)
set(CONFIGTOOL_DEB_ARCHITECTURE armhf)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
