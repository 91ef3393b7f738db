#!/bin/sh
# Writes the copyright file of the player's runtime package:  runtime-copyright.sh RUNTIME OUT
# The runtime's libraries, plugins, font and texts are Debian's, or built from Debian's source
# packages of the same libraries; for each file, the package of this system that installs a file
# of that name in a system folder gives its copyright file, which is quoted whole.
set -eu
runtime=$1
out=$2
mkdir -p "$(dirname "$out")"
names=$(mktemp)
trap 'rm -f "$names"' EXIT
(cd "$runtime" && find lib plugins fonts translations -type f 2>/dev/null) | sed 's|.*/||' |
    sort -u >"$names"

# "package name" for every file of a system folder whose name the runtime holds.
packages=$(awk -v names="$names" '
    BEGIN { while ((getline n < names) > 0) want[n] = 1 }
    /^\/(usr\/)?lib\/x86_64-linux-gnu\/|^\/usr\/share\/(fonts|qt6)\// {
        n = $0; sub(/.*\//, "", n)
        if (n in want) {
            p = FILENAME; sub(/.*\//, "", p); sub(/\.list$/, "", p); sub(/:.*/, "", p)
            print p
        }
    }' /var/lib/dpkg/info/*.list | sort -u)

{
    echo "bexel-disc-runtime: the player's runtime for menu discs"
    echo
    echo "Its libraries, Qt plugins, font and Qt texts are files of the Debian packages below, or"
    echo "built from their source packages. Each package's own copyright file follows."
    for p in $packages; do
        file=/usr/share/doc/$p/copyright
        [ -f "$file" ] || continue
        echo
        echo "==== $p ===="
        echo
        cat "$file"
    done
} >"$out"
