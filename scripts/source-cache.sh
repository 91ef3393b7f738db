# Sourced by the scripts that build what the disc carries from Debian's source packages
# (the Windows player's Qt, the Linux runtime's FFmpeg, libmpv and Qt). Each result goes to a
# cache outside the tree, keyed by name, version and options, made once per machine and reused
# while the key is the same.
#
#   source_cache_dir NAME VERSION OPTIONS...   prints the cache folder for that key
#   source_cache_build DIR BUILDER             runs BUILDER STAGING SRC_PARENT once for DIR:
#                                              BUILDER installs into STAGING; on success STAGING
#                                              becomes DIR (marked complete), else nothing does
#   debian_source_fetch PACKAGE VERSION DEST   unpacks Debian's source package into DEST and
#                                              prints the unpacked folder
#
# The deb-src list is made from the machine's own apt sources into a private apt folder, so
# the machine's apt configuration is never touched and no root is needed for the fetch.

source_cache_root=${BEXEL_SOURCE_CACHE:-/var/cache/bexel-source-builds}

source_cache_dir() {
    local name=$1 version=$2
    shift 2
    local key
    key=$(printf '%s\n' "$@" | sha256sum | cut -c1-12)
    echo "$source_cache_root/$name-$version-$key"
}

# Writes deb-src entries for every deb entry of the machine's apt sources (one-line and
# deb822 formats) into FILE.
debian_source_list() {
    local out=$1 f
    : >"$out"
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        sed -n 's/^[[:space:]]*deb[[:space:]]\+/deb-src /p' "$f" >>"$out"
    done
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        # One stanza per blank-line-separated block; only those whose Types include deb.
        awk 'BEGIN { RS = ""; FS = "\n" }
            {
                types = ""; uris = ""; suites = ""; comps = ""; signed = ""
                for (i = 1; i <= NF; i++) {
                    line = $i
                    if (line ~ /^#/) continue
                    split(line, kv, /:[ \t]*/)
                    key = kv[1]; value = substr(line, length(key) + 2); sub(/^[ \t]+/, "", value)
                    if (key == "Types") types = value
                    else if (key == "URIs") uris = value
                    else if (key == "Suites") suites = value
                    else if (key == "Components") comps = value
                    else if (key == "Signed-By") signed = value
                }
                if (types !~ /(^| )deb( |$)/ || uris == "") next
                print "Types: deb-src"
                print "URIs: " uris
                print "Suites: " suites
                print "Components: " comps
                if (signed != "") print "Signed-By: " signed
                print ""
            }' "$f" >>"$out.sources"
    done
    # A machine without any list: Debian's own archive.
    if [ ! -s "$out" ] && [ ! -s "$out.sources" ]; then
        echo "deb-src http://deb.debian.org/debian bookworm main" >"$out"
    fi
}

debian_source_fetch() {
    local package=$1 version=$2 dest=$3
    local apt=$dest/.apt
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/parts"
    debian_source_list "$apt/sources.list"
    [ -s "$apt/sources.list.sources" ] && mv "$apt/sources.list.sources" "$apt/parts/deb-src.sources"
    rm -f "$apt/sources.list.sources"
    local opts=(
        -o "Dir::Etc::SourceList=$apt/sources.list"
        -o "Dir::Etc::SourceParts=$apt/parts"
        -o "Dir::State::Lists=$apt/lists"
        -o "Dir::Cache=$apt/cache"
        -o "Debug::NoLocking=1"
        -o "APT::Sandbox::User=$(id -un)"
    )
    apt-get "${opts[@]}" -q update >&2 || return 1
    (cd "$dest" && apt-get "${opts[@]}" -q source --download-only "$package=$version" >&2) || return 1
    (cd "$dest" && dpkg-source --no-check -x ./*.dsc src >&2) || return 1
    echo "$dest/src"
}

source_cache_build() {
    local dir=$1 builder=$2
    if [ -f "$dir/.complete" ]; then
        return 0
    fi
    local parent
    parent=$(dirname "$dir")
    if ! mkdir -p "$parent" 2>/dev/null; then
        echo "cannot make $parent (root or BEXEL_SOURCE_CACHE needed)" >&2
        return 1
    fi
    # One builder per key at a time; a second caller waits for the first.
    local lock=$parent/.$(basename "$dir").lock
    exec {source_cache_fd}>"$lock"
    flock "$source_cache_fd"
    if [ -f "$dir/.complete" ]; then
        flock -u "$source_cache_fd"
        return 0
    fi
    local work
    work=$(mktemp -d "$parent/.build.$(basename "$dir").XXXXXX") || return 1
    mkdir -p "$work/staging" "$work/src"
    local start=$SECONDS
    echo "building $(basename "$dir") into $dir (once per machine)" >&2
    if ! "$builder" "$work/staging" "$work/src"; then
        echo "building $(basename "$dir") failed; its work folder was $work" >&2
        flock -u "$source_cache_fd"
        return 1
    fi
    touch "$work/staging/.complete"
    rm -rf "$dir"
    mv "$work/staging" "$dir"
    rm -rf "$work"
    echo "built $(basename "$dir") in $((SECONDS - start)) s" >&2
    flock -u "$source_cache_fd"
}
