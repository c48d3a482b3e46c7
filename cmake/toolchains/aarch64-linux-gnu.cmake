# 64-bit ARM Linux (a Raspberry Pi 3 or later with a 64-bit system), built with
# Debian's g++-aarch64-linux-gnu; the tests run under qemu-aarch64 (qemu-user).
set(CONFIGTOOL_CROSS_TRIPLET aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CONFIGTOOL_QEMU qemu-aarch64)
set(CONFIGTOOL_DYNAMIC_LOADER ld-linux-aarch64.so.1)
set(CONFIGTOOL_DEB_ARCHITECTURE arm64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
