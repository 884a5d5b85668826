#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The clean Debian root that the package is installed into by the test package_clean_root: a minimal
# system (mmdebstrap's apt variant) of this machine's release and apt sources, holding the package
# files of everything the package depends on, downloaded but not installed. The tests run without a
# network, so scripts/test makes it before they start; it is kept as a tar file, one per set of
# dependencies (and apt sources), and made again only when they change.
#   clean_root.sh prepare BUILD_DIR   build the package from the build folder; make its root if missing
#   clean_root.sh path DEB            where the root for that package's dependencies is kept
set -euo pipefail
cache=${ORVELIN_CLEAN_ROOT_CACHE:-/var/cache/orvelin-test}

# This machine's release and its apt sources, which the root uses too.
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
sources=()
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -s "$file" ] && sources+=("$file")
done

# The way the root is made; what the tar file's name is made from.
make_options=(--variant=apt --format=tar --skip=cleanup/apt --components=main)

root_path() {
    local deb=$1 key
    key=$(
        {
            echo "$suite ${make_options[*]}"
            dpkg-deb -f "$deb" Pre-Depends Depends
            cat "${sources[@]}"
        } | sha256sum | cut -c1-16
    )
    echo "$cache/root-$suite-$key.tar"
}

case $1 in
path)
    root_path "$2"
    ;;
prepare)
    build=$2
    scratch=$(mktemp -d "${TMPDIR:-/tmp}/orvelin-clean-root.XXXXXX")
    partial=
    trap 'rm -rf "$scratch" ${partial:+"$partial"}' EXIT
    cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
        { cat "$scratch/cpack.log" >&2; exit 1; }
    deb=$(ls "$scratch"/out/orvelin_*.deb)
    tarball=$(root_path "$deb")
    [ -f "$tarball" ] && exit 0
    echo "clean root: making $tarball with the package's dependencies (once per set of them)" >&2
    mkdir -p "$cache"
    # Made beside its place and renamed into it whole, so a run beside this one never reads half of it.
    partial=$tarball.$$.part
    start=$SECONDS
    # apt in the root resolves the package's dependencies itself, as it does when the test installs it.
    inside=/tmp/$(basename "$deb")
    mmdebstrap --quiet "${make_options[@]}" \
        --customize-hook="copy-in $deb /tmp" \
        --customize-hook="chroot \"\$1\" apt-get install --download-only --yes --no-install-recommends $inside" \
        --customize-hook="rm \"\$1$inside\"" \
        "$suite" "$partial" "${sources[@]}" >&2
    mv "$partial" "$tarball"
    # The roots of the three latest sets of dependencies are kept (runs of other checkouts use theirs).
    ls -t "$cache"/root-*.tar | tail -n +4 | xargs -r rm -f
    echo "clean root: made in $((SECONDS - start)) s" >&2
    ;;
*)
    echo "usage: clean_root.sh prepare BUILD_DIR | path DEB" >&2
    exit 2
    ;;
esac
