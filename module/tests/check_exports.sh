#!/bin/sh
# The module's dynamic symbol table: ShowForm is the only symbol it defines for the host.
set -eu
lib=$1
[ -f "$lib" ] || { echo "no such library: $lib" >&2; exit 1; }
defined=$(nm -D --defined-only "$lib" | awk '{ print $NF }' | sort -u)
if [ "$defined" != "ShowForm" ]; then
    echo "libOrvane.so defines more than ShowForm:" >&2
    echo "$defined" >&2
    exit 1
fi
# And it is a function, not data.
nm -D --defined-only "$lib" | grep -q ' T ShowForm$' || { echo "ShowForm is not a function" >&2; exit 1; }
