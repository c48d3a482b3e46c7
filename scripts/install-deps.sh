#!/usr/bin/env bash
# Installs the Debian packages a need lacks (as root, or through sudo), saying
# which ones first; installs nothing when all are there.
#   scripts/install-deps.sh NEED...
# Needs:
#   build    build ConfigTool (the default preset configures the tests too)
#   test     build and pass the tests, make and check the packages
#   arm64    the aarch64 cross build and its tests under qemu
#   armhf    the 32-bit ARM cross build and its tests under qemu
#   windows  the Windows build and its tests under wine
#   network-shares  scripts/network-shares.sh: QEMU, Samba, the NFS server and clients
#   cross    what every cross build needs (each of arm64, armhf, windows has it)
set -euo pipefail

packages_for() {
  case "$1" in
    build)   echo cmake ninja-build g++ libcli11-dev nlohmann-json3-dev libgtest-dev libgmock-dev ;;
    test)    packages_for build; echo libbenchmark-dev tmux man-db dpkg-dev bash-completion lintian strace ;;
    # The cross builds need no host compiler: the toolchain, the header-only
    # libraries, GoogleTest's sources (built with the cross compiler) and
    # what runs the tests.
    cross)   echo cmake ninja-build libcli11-dev nlohmann-json3-dev googletest ;;
    arm64)   packages_for cross; echo g++-aarch64-linux-gnu qemu-user ;;
    armhf)   packages_for cross; echo g++-arm-linux-gnueabihf qemu-user ;;
    windows) packages_for cross; echo g++-mingw-w64-x86-64-posix wine64 tmux ;;
    network-shares) echo qemu-system-x86 busybox-static cpio kmod samba cifs-utils nfs-kernel-server nfs-common ;;
    *) echo "install-deps.sh: unknown need: $1 (build, test, arm64, armhf, windows, network-shares or cross)" >&2; return 2 ;;
  esac
}

[ $# -gt 0 ] || { echo "usage: scripts/install-deps.sh build|test|arm64|armhf|windows|network-shares..." >&2; exit 2; }
wanted=()
for need in "$@"; do
  list=$(packages_for "$need")
  wanted+=($list)
done

missing=()
for package in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# One name once, in the order asked for.
readarray -t missing < <(printf '%s\n' "${missing[@]}" | awk '!seen[$0]++')
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo > /dev/null; then
  as_root=(sudo)
else
  echo "install-deps.sh: these Debian packages are missing and neither root nor sudo can install them:" >&2
  echo "  ${missing[*]}" >&2
  exit 1
fi
echo "Installing the Debian packages ${missing[*]} (for: $*)${as_root:+ through sudo}" >&2
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" > /dev/null
