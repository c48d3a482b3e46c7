#!/usr/bin/env bash
# A game on network shares, tried for real: boots a small virtual machine
# under QEMU without KVM (Debian's cloud kernel, fetched with apt-get
# download; this machine's root read-only over virtiofs; no network card),
# starts Samba and the kernel's NFS server in it,
# mounts each variant over the loopback and runs through each mount the
# pass, the reset, the node setup, check, and the pass again while a node
# stand-in holds player.dat on the server's own disk. Prints a table of
# outcomes. Run by hand, as root; never in CI (the whole run takes about two
# and a half minutes here: the machine boots in seconds, the servers and the
# mounts are slow without KVM).
#   scripts/network-shares.sh [BUILD_DIR]    (default build/ci, built first)
set -euo pipefail
cd "$(dirname "$0")/.."
project=$PWD

if [ "${1:-}" = "--guest" ]; then
  guest=true
  build=$2
  work=$3
else
  guest=false
  build=${1:-build/ci}
fi

# ---------------------------------------------------------------- the host
if ! $guest; then
  [ "$(id -u)" -eq 0 ] || { echo "network-shares.sh: run as root (virtiofsd shares / and the VM mounts)" >&2; exit 1; }
  ./scripts/install-deps.sh network-shares
  case "$build" in /*) ;; *) build=$project/$build ;; esac
  if [ ! -x "$build/app/configtool" ] || [ ! -x "$build/tools/make_sample_game" ] ||
     [ ! -x "$build/tests/support/node_standin" ]; then
    cmake --build "$build" -j 6 --target configtool make_sample_game node_standin
  fi
  # Not under /tmp, which the guest covers with a file system of its own.
  work=$(mktemp -d /var/tmp/network-shares.XXXXXX)
  trap 'kill "${virtiofsd_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
  cd "$work"
  # The cloud kernel and its modules.
  kernel_package=$(apt-cache depends linux-image-cloud-amd64 | awk '/Depends: linux-image-/ {print $2; exit}')
  apt-get download -q "$kernel_package" > /dev/null 2>&1
  dpkg-deb -x "$kernel_package"_*.deb kernel
  release=${kernel_package#linux-image-}
  depmod -b "$work/kernel" "$release"
  # The initramfs: busybox, the virtiofs modules, and an init that mounts this
  # machine's root and runs the guest side of this script there.
  mkdir -p initrd/bin initrd/dev initrd/proc initrd/sys initrd/newroot initrd/modules
  cp /bin/busybox initrd/bin/busybox
  # In the order they load, each after those it needs, as modprobe tells it.
  loads=""
  for module in virtio_pci virtiofs; do
    while read -r _ path _; do
      [ -e "initrd/modules/${path##*/}" ] && continue
      cp "$path" initrd/modules/
      loads+="/bin/busybox insmod /modules/${path##*/}"$'\n'
    done < <(modprobe -d "$work/kernel" -S "$release" --show-depends "$module" | grep '^insmod ')
  done
  cat > initrd/init <<EOF
#!/bin/busybox sh
/bin/busybox mount -t proc proc /proc
/bin/busybox mount -t sysfs sys /sys
/bin/busybox mount -t devtmpfs dev /dev
$loads/bin/busybox mount -t virtiofs -o ro hostroot /newroot
for dir in proc sys dev; do /bin/busybox mount -o move /\$dir /newroot/\$dir; done
exec /bin/busybox switch_root /newroot /bin/bash "$project/scripts/network-shares.sh" --guest "$build" "$work"
EOF
  chmod +x initrd/init
  (cd initrd && find . | cpio -o -H newc --quiet | gzip -1) > initrd.gz
  /usr/lib/qemu/virtiofsd --socket-path="$work/virtiofsd.sock" -o source=/ -o cache=none -o sandbox=chroot \
    > virtiofsd.log 2>&1 &
  virtiofsd_pid=$!
  for _ in $(seq 100); do [ -S "$work/virtiofsd.sock" ] && break; sleep 0.1; done
  start=$SECONDS
  qemu-system-x86_64 -accel tcg -m 1G -smp 2 -nographic -no-reboot -nic none \
    -kernel "kernel/boot/vmlinuz-$release" -initrd initrd.gz \
    -append "console=ttyS0 panic=-1 quiet" \
    -chardev socket,id=root,path="$work/virtiofsd.sock" \
    -device vhost-user-fs-pci,chardev=root,tag=hostroot \
    -object memory-backend-memfd,id=memory,size=1G,share=on -numa node,memdev=memory \
    > console.log 2>&1 || true
  echo "network-shares.sh: the virtual machine ran $((SECONDS - start)) s"
  if ! grep -q '^@@ end' console.log; then
    echo "network-shares.sh: the battery did not finish; the console said:" >&2
    grep -v "^\[ *[0-9.]*\]  " console.log | tail -60 >&2
    exit 1
  fi
  sed -n 's/^.*@@ //p' console.log | tr -d '\r' | grep -v '^end$'
  exit 0
fi

# --------------------------------------------------------------- the guest
set +e
export PATH=/usr/sbin:/usr/bin:/sbin:/bin
say() { echo "@@ $*" > /dev/console; }
finish() { say "end"; sync; echo o > /proc/sysrq-trigger; sleep 5; }
trap finish EXIT
# The kernel's modules come from the unpacked package, also those the kernel
# asks for by name (the crypto of the SMB clients and servers).
mount -t tmpfs tmpfs /tmp
printf '#!/bin/sh\nexec /usr/sbin/modprobe -d "%s" "$@"\n' "$work/kernel" > /tmp/modprobe
chmod +x /tmp/modprobe
echo /tmp/modprobe > /proc/sys/kernel/modprobe
/tmp/modprobe -a overlay cifs nfsd nfs nfsv3 nfsv4 lockd

# This machine's root stays read-only: what the servers write goes to overlays in memory.
for dir in /etc /var /run; do
  mkdir -p "/tmp/overlay$dir/upper" "/tmp/overlay$dir/work"
  mount -t overlay overlay -o "lowerdir=$dir,upperdir=/tmp/overlay$dir/upper,workdir=/tmp/overlay$dir/work" "$dir"
done
mount -t tmpfs tmpfs /srv
mount -t tmpfs tmpfs /mnt
ip link set lo up

configtool=$build/app/configtool
standin=$build/tests/support/node_standin
sample=$build/tools/make_sample_game

# The servers, each on a disk of the virtual machine's own.
mkdir -p /srv/samba /srv/nfs
cat > /tmp/smb.conf <<'EOF'
[global]
  server min protocol = NT1
  map to guest = Bad User
  unix extensions = no
  disable netbios = yes
  smb ports = 445
[games]
  path = /srv/samba
  read only = no
  guest ok = yes
  force user = root
EOF
smbd -D -s /tmp/smb.conf
printf 'games\ngames\n' | smbpasswd -c /tmp/smb.conf -s -a root > /dev/null
rpcbind -w
rpc.statd --no-notify
mkdir -p /var/lib/nfs/v4recovery
rpc.nfsd 4
rpc.mountd
exportfs -o rw,no_root_squash,insecure,fsid=1 127.0.0.1:/srv/nfs

# The variants: a name, the server's own directory, the mount.
variants=(
  "SMB 3.1.1 (Samba)|/srv/samba|mount -t cifs //127.0.0.1/games MNT -o username=root,password=games,vers=3.1.1"
  "SMB 3.1.1 nobrl (Samba)|/srv/samba|mount -t cifs //127.0.0.1/games MNT -o username=root,password=games,vers=3.1.1,nobrl"
  "SMB 1 (Samba)|/srv/samba|mount -t cifs //127.0.0.1/games MNT -o username=root,password=games,vers=1.0"
  "NFS v3|/srv/nfs|mount -t nfs 127.0.0.1:/srv/nfs MNT -o vers=3"
  "NFS v4.2|/srv/nfs|mount -t nfs 127.0.0.1:/srv/nfs MNT -o vers=4.2"
  "NFS v3 nolock|/srv/nfs|mount -t nfs 127.0.0.1:/srv/nfs MNT -o vers=3,nolock"
  "local disk (the server's own)|/srv/nfs|true"
)

# "status: first line of standard error", cut short.
outcome() {
  local status=0 err
  err=$("$@" 2>&1 >/dev/null) || status=$?
  err=${err%%$'\n'*}
  err=${err#configtool: }
  echo "$status ${err:0:60}"
}

"$sample" /srv/pristine > /dev/null
say "| variant | maintain | reset --yes | node 1 | check's file system | maintain while a node holds player.dat on the server |"
say "|---|---|---|---|---|---|"
for variant in "${variants[@]}"; do
  IFS='|' read -r name server mount_command <<< "$variant"
  mnt=/mnt/x
  mkdir -p "$mnt"
  rm -rf "$server/g"
  "$sample" "$server/g" > /dev/null
  if [ "$mount_command" = true ]; then
    mnt=$server
  elif ! ${mount_command/MNT/$mnt} > /tmp/mount.log 2>&1; then
    say "| $name | mount failed: $(tail -1 /tmp/mount.log | cut -c1-40); $(dmesg | tail -2 | cut -c16- | tr '\n' ' ') | | | | |"
    continue
  fi
  game=$mnt/g
  maintain=$(outcome "$configtool" -C "$game" maintain)
  players=$( [ -f "$server/g/player.dat" ] && echo "player.dat there" || echo "player.dat GONE")
  reset=$(outcome "$configtool" -C "$game" reset --yes)
  node=$(outcome "$configtool" -C "$game" node 1 --drop-file 'C:\DOOR.SYS' --bbs-name Pit --sysop-first Ann --sysop-last Lee)
  file_system=$("$configtool" -C "$game" check 2>/dev/null | sed -n 's/^File system: //p' | cut -c1-70)
  cp /srv/pristine/player.dat "$server/g/player.dat"
  coproc holder { "$standin" "$server/g/player.dat" ordinary; }
  answer=none
  read -r -t 30 answer <&"${holder[0]}"
  held=$(outcome "$configtool" -C "$game" maintain)
  eval "exec ${holder[1]}>&-"
  wait "$holder_PID" 2>/dev/null
  say "| $name | $maintain ($players) | $reset | $node | $file_system | node: $answer; $held |"
  [ "$mnt" = "$server" ] || umount "$mnt" || umount -l "$mnt"
done
