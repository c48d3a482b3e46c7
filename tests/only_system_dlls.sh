#!/bin/sh
# Fails where a Windows program imports a DLL that not every Windows has.
#   only_system_dlls.sh OBJDUMP PROGRAM
set -eu
dlls=$("$1" -p "$2" | sed -n 's/^.*DLL Name: //p' | tr 'A-Z' 'a-z')
echo "$2 imports:" $dlls
echo "$dlls" | grep -qx 'kernel32.dll' || { echo "no kernel32.dll: not a Windows program's imports"; exit 1; }
others=$(echo "$dlls" | grep -vxE '(kernel32|advapi32|msvcrt|user32|shell32|ntdll)[.]dll' || true)
[ -z "$others" ] || { echo "beyond Windows' own:" $others; exit 1; }
