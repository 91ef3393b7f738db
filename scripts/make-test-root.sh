#!/usr/bin/env bash
# Makes the bare Debian 12 root that the disc test runs the built player in: a minbase
# bookworm from this machine's apt sources, made once per machine and kept outside the build
# tree. Prints the root's path; exits 77 with a reason when it cannot be made (no mmdebstrap,
# no network, no privileges), so callers can skip.
set -uo pipefail

root=${BEXEL_TEST_ROOT:-/var/cache/bexel-test-root}
limit=${BEXEL_TEST_ROOT_TIMEOUT:-600}

if [ -x "$root/bin/sh" ] && [ -f "$root/.complete" ]; then
    echo "$root"
    exit 0
fi
if ! command -v mmdebstrap >/dev/null; then
    echo "mmdebstrap is not installed (scripts/install-deps.sh installs it)" >&2
    exit 77
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "making the bare root needs root" >&2
    exit 77
fi

sources=()
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sources+=("$f")
done
[ ${#sources[@]} -gt 0 ] || sources=(http://deb.debian.org/debian)

parent=$(dirname "$root")
mkdir -p "$parent" || exit 77
# Only one maker at a time; a second caller waits for the first.
exec 9>"$parent/.$(basename "$root").lock"
flock -w "$limit" 9 || { echo "another maker of $root did not finish" >&2; exit 77; }
if [ -f "$root/.complete" ]; then
    echo "$root"
    exit 0
fi

work=$(mktemp -d "$parent/.bexel-test-root.XXXXXX") || exit 77
trap 'rm -rf "$work"' EXIT
echo "making the bare Debian 12 root in $root (once per machine, up to ${limit}s)" >&2
if ! timeout "$limit" mmdebstrap --quiet --variant=minbase bookworm "$work" "${sources[@]}" >&2; then
    echo "mmdebstrap could not make the root (network or apt sources)" >&2
    exit 77
fi
touch "$work/.complete"
rm -rf "$root"
mv "$work" "$root" || exit 77
trap - EXIT
echo "$root"
