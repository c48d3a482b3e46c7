#!/usr/bin/env bash
# Checks the .deb packages cpack made in the given build directories
# (build/ci for amd64, build/arm64 for arm64): their name, version,
# architecture, dependencies and files, then the binary they install.
# A package for this machine's architecture is installed with dpkg into a
# throw-away root (as root; otherwise unpacked with dpkg-deb) and its
# configtool run from there; another architecture's binary runs through the
# build's emulator (build/<preset>/emulator).
#   scripts/check-packages.sh BUILD_DIR...
set -euo pipefail
cd "$(dirname "$0")/.."

version=$(sed -n 's/^project(ConfigTool VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
host_architecture=$(dpkg --print-architecture)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() { echo "check-packages.sh: $*" >&2; exit 1; }

field() { dpkg-deb --field "$1" "$2"; }

check_package() {
  local build=$1 deb
  deb=$(ls "$build"/packages/configtool_"$version"_*.deb 2>/dev/null | head -n 1)
  [ -n "$deb" ] || fail "no configtool_${version}_*.deb in $build/packages (run cpack there)"
  local architecture
  architecture=$(field "$deb" Architecture)
  echo "== $deb"
  dpkg-deb --info "$deb" | sed -n 's/^ \(Package\|Version\|Architecture\|Depends\|Section\):/  \1:/p'

  [ "$(field "$deb" Package)" = configtool ] || fail "$deb: package name $(field "$deb" Package)"
  [ "$(field "$deb" Version)" = "$version" ] || fail "$deb: version $(field "$deb" Version), the project's is $version"
  # The binary needs the C library alone; anything else in Depends is a fault.
  field "$deb" Depends | grep -Eqx 'libc6 \(>= [0-9.]+\)' || fail "$deb: depends on $(field "$deb" Depends)"
  # A list that CMake joined shows as "; " in dpkg -s.
  ! field "$deb" Description | grep -q ';' || fail "$deb: a stray ; in the description: $(field "$deb" Description)"
  # Debian's own checks, errors fatal.
  lintian --fail-on error "$deb" 2>/dev/null || fail "$deb: lintian reports errors: $(lintian "$deb" 2>&1 | grep '^E:')"
  local contents
  contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
  for file in ./usr/bin/configtool ./usr/share/man/man1/configtool.1.gz \
              ./usr/share/bash-completion/completions/configtool ./usr/share/doc/configtool/README.md \
              ./usr/share/doc/configtool/copyright ./usr/share/doc/configtool/changelog.gz; do
    grep -qx "$file" <<< "$contents" || fail "$deb: $file is missing"
  done

  local root="$scratch/$architecture" run=()
  mkdir -p "$root"
  if [ "$architecture" = "$host_architecture" ] && [ "$(id -u)" -eq 0 ]; then
    # A dpkg database of its own: the machine's packages stay as they were.
    # The root holds no libc6, so that dependency is checked against the
    # machine's own C library below.
    mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
    touch "$root/var/lib/dpkg/status"
    dpkg --root="$root" --force-depends --force-script-chrootless -i "$deb" > "$scratch/dpkg.log" 2>&1 ||
      { cat "$scratch/dpkg.log" >&2; fail "$deb: dpkg -i failed"; }
    dpkg --root="$root" -s configtool | grep -qx 'Status: install ok installed' || fail "$deb: not installed"
    local needed installed
    needed=$(field "$deb" Depends | sed 's/.*>= \([0-9.]*\)).*/\1/')
    installed=$(dpkg-query -W -f='${Version}' libc6)
    dpkg --compare-versions "$installed" ge "$needed" || fail "$deb: needs libc6 $needed, this machine has $installed"
    echo "  installed with dpkg -i into a throw-away root"
  else
    dpkg-deb -x "$deb" "$root"
    echo "  unpacked with dpkg-deb -x"
  fi
  if [ "$architecture" != "$host_architecture" ]; then
    [ -x "$build/emulator" ] || fail "$deb: $architecture needs an emulator, and $build has none"
    run=("$build/emulator")
  fi
  local reply
  reply=$("${run[@]}" "$root/usr/bin/configtool" --version)
  [ "$reply" = "configtool $version" ] || fail "$deb: the installed configtool --version says: $reply"
  echo "  installed configtool --version: $reply"
  if [ -d "$root/var/lib/dpkg/info" ]; then
    dpkg --root="$root" --force-script-chrootless -r configtool > "$scratch/dpkg.log" 2>&1 ||
      { cat "$scratch/dpkg.log" >&2; fail "$deb: dpkg -r failed"; }
    [ ! -e "$root/usr/bin/configtool" ] || fail "$deb: dpkg -r left usr/bin/configtool"
    echo "  removed again with dpkg -r"
  fi
}

[ $# -gt 0 ] || { echo "usage: scripts/check-packages.sh BUILD_DIR..." >&2; exit 2; }
for build in "$@"; do check_package "$build"; done
