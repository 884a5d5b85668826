#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks it as a player meets it.
#   contents   what the package holds and declares, its desktop entry, and the unpacked program started
#              through the entry's command (in the player's own folder) and from a terminal (in that one)
#   first-run  the same start on the X display: the first-run setup writes OV.ini into the player's folder
#   lintian    Debian's lintian, pedantic, finds no error and no warning
#   clean-root installed with apt into a clean Debian root (clean_root.sh), which brings only what the
#              package declares, the program answers --version and --help and shows its dialog
# Usage: package_test.sh contents|first-run|lintian|clean-root BUILD_DIR
set -euo pipefail
mode=$1
build=$2
here=$(cd "$(dirname "$0")" && pwd)

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

if [ "$mode" = first-run ]; then
    if [ -z "${DISPLAY:-}" ] || ! command -v xdotool >/dev/null; then
        echo "SKIP: the first start needs an X display and xdotool (scripts/test starts Xvfb)"
        exit 77
    fi
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/orvelin-package.XXXXXX")
program_pid=
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

# Built into the scratch folder, so a second run beside this one builds its own.
cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack could not build the package"; }
debs=("$scratch"/out/orvelin_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single orvelin_*.deb: ${debs[*]}"
deb=${debs[0]}

# The entry's command, run the way a desktop runs it: its program found on PATH, field codes dropped.
root="$scratch/root"
dpkg-deb -x "$deb" "$root"
entries=("$root"/usr/share/applications/*.desktop)
[ ${#entries[@]} -eq 1 ] && [ -f "${entries[0]}" ] || fail "the package holds no single desktop entry"
entry=${entries[0]}
exec_line=$(sed -n 's/^Exec=//p' "$entry")
read -r -a command <<<"${exec_line//%[fFuUdDnNickvm]/}"
player_path="$root/usr/games:$PATH"
[ "$(PATH=$player_path command -v "${command[0]}")" = "$root/usr/games/orvelin" ] ||
    fail "the entry's command '${command[0]}' is not the packaged program"

# Starts the unpacked program in folder with a scratch home; the rest of the arguments are its command.
start() {
    local folder=$1
    shift
    mkdir -p "$folder"
    (cd "$folder" && exec env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u WINEPREFIX \
        HOME="$scratch/home" PATH="$player_path" "$@" >"$scratch/program.log" 2>&1) &
    program_pid=$!
}

stop() {
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
    program_pid=
}

# True once the program runs with its current directory in folder.
working_in() {
    [ "$(readlink "/proc/$program_pid/cwd" 2>/dev/null)" = "$1" ]
}

wait_for() {
    for _ in $(seq 300); do
        "$@" && return 0
        kill -0 "$program_pid" 2>/dev/null || { cat "$scratch/program.log" >&2; fail "the program ended early"; }
        sleep 0.1
    done
    return 1
}

if [ "$mode" = lintian ]; then
    lintian --pedantic --info --fail-on none "$deb" >"$scratch/lintian.log" 2>&1 ||
        { cat "$scratch/lintian.log" >&2; fail "lintian did not run"; }
    found=$(grep -E '^[EW]: ' "$scratch/lintian.log" || true)
    [ -z "$found" ] || { cat "$scratch/lintian.log" >&2; fail "lintian finds errors or warnings: $found"; }
    grep -E '^[EWIP]: ' "$scratch/lintian.log" || true
    echo "lintian --pedantic: no error and no warning"
    exit 0
fi

if [ "$mode" = clean-root ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "SKIP: unpacking and entering a Debian root needs root"
        exit 77
    fi
    tarball=$("$here/clean_root.sh" path "$deb")
    if [ ! -f "$tarball" ]; then
        # CI reaches the package archive, so there a missing root is a fault of its making.
        [ "${CI:-}" != true ] || fail "no clean root at $tarball; scripts/test should have made it"
        echo "SKIP: no clean root for this package's dependencies ($tarball); scripts/test makes it before" \
            "the tests, from the package archive"
        exit 77
    fi
    now() { date +%s%N; }
    seconds() { printf '%d.%02d' $((($2 - $1) / 1000000000)) $((($2 - $1) / 10000000 % 100)); }
    began=$(now)
    clean="$scratch/clean"
    mkdir "$clean"
    tar -xf "$tarball" -C "$clean"
    cp "$deb" "$clean/tmp/"
    unpacked=$(now)
    # Run in the root as a player's shell would: the program is found on a player's PATH.
    cat >"$clean/tmp/inside.sh" <<'INSIDE'
set -euo pipefail
export PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games HOME=/root DEBIAN_FRONTEND=noninteractive
fail() { echo "FAIL: $*" >&2; exit 1; }
apt-get install --yes --no-install-recommends "/tmp/$1" >/tmp/apt.log 2>&1 ||
    { cat /tmp/apt.log >&2; fail "apt could not install the package from its dependencies alone"; }
date +%s%N >/tmp/installed
version=$(dpkg-query -W -f '${Version}' orvelin)
[ "$(orvelin --version)" = "ORVELIN $version" ] || fail "orvelin --version says '$(orvelin --version)'"
orvelin --help >/tmp/help || fail "orvelin --help failed"
grep -q -- "--user-folder" /tmp/help || fail "orvelin --help lists no options: $(cat /tmp/help)"
# The toolkit starts on the offscreen display; a player's choice that is not in the lists ends it.
export QT_QPA_PLATFORM=offscreen
mkdir /tmp/folder
printf '1500\r\n30\r\n0\r\n0\r\n0\r\n\r\n' >/tmp/folder/OV.ini
status=0
orvelin --folder /tmp/folder --express nobody nothing 2>/tmp/refused || status=$?
[ "$status" = 2 ] || fail "an unknown account ended with $status, not 2: $(cat /tmp/refused)"
# The main dialog shows and waits for the player: still running after five seconds.
status=0
timeout 5 orvelin --folder /tmp/folder 2>/tmp/dialog || status=$?
[ "$status" = 124 ] || fail "the dialog ended by itself with status $status: $(cat /tmp/dialog)"
! grep -qiE "error while loading|could not (load|find)|cannot" /tmp/dialog || fail "the dialog said: $(cat /tmp/dialog)"
INSIDE
    # A mount namespace of the test's own, so that the root's /proc goes with it.
    unshare --mount --propagation private -- \
        sh -c 'mount -t proc proc "$1/proc" && exec chroot "$1" bash /tmp/inside.sh "$2"' \
        sh "$clean" "$(basename "$deb")" || fail "in the clean root"
    done_at=$(now)
    installed=$(cat "$clean/tmp/installed")
    packages=$(grep -c '^Setting up ' "$clean/tmp/apt.log" || true)
    echo "clean root: unpacked in $(seconds "$began" "$unpacked") s, the package and its $((packages - 1))" \
        "dependencies installed in $(seconds "$unpacked" "$installed") s, the program checked in" \
        "$(seconds "$installed" "$done_at") s; $(seconds "$began" "$done_at") s in all"
    rm -rf --one-file-system "$clean"
    exit 0
fi

mkdir -p "$scratch/home"
user_folder="$scratch/home/.local/share/orvelin"

if [ "$mode" = contents ]; then
    # The program where Debian files games, the desktop's icons at every size it asks for, the player's
    # documentation, and nothing of the tests, the substitute site or client, or a build folder.
    dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $1, $NF}' | sort >"$scratch/contents"
    id=$(basename "$entry" .desktop)
    {
        echo "-rwxr-xr-x ./usr/games/orvelin"
        echo "-rwxr-xr-x ./usr/libexec/orvelin/orvelin-browser-keeper"
        echo "-rw-r--r-- ./usr/share/applications/$id.desktop"
        echo "-rw-r--r-- ./usr/share/metainfo/$id.metainfo.xml"
        for size in 16 32 48 64 128 256; do
            echo "-rw-r--r-- ./usr/share/icons/hicolor/${size}x$size/apps/orvelin.png"
        done
        echo "-rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/orvelin.svg"
        echo "-rw-r--r-- ./usr/share/man/man6/orvelin.6.gz"
        for doc in README.md changelog.gz copyright; do echo "-rw-r--r-- ./usr/share/doc/orvelin/$doc"; done
    } | sort >"$scratch/expected"
    differences=$(diff "$scratch/expected" "$scratch/contents") ||
        fail "the package's files are not the program's (< missing, > unexpected): $differences"
    for size in 16 32 48 64 128 256; do
        icon=$(file -b "$root/usr/share/icons/hicolor/${size}x$size/apps/orvelin.png")
        [[ "$icon" == "PNG image data, $size x $size,"* ]] || fail "the ${size}x$size icon is $icon"
    done

    # The changelog's version is the package's, and the one the program reports.
    changelog_version=$(zcat "$root/usr/share/doc/orvelin/changelog.gz" | dpkg-parsechangelog -l - -S Version)
    [ "$changelog_version" = "$(dpkg-deb -f "$deb" Version)" ] ||
        fail "the changelog's version $changelog_version is not the package's $(dpkg-deb -f "$deb" Version)"
    [ "$("$root/usr/games/orvelin" --version)" = "ORVELIN $changelog_version" ] ||
        fail "orvelin --version says '$("$root/usr/games/orvelin" --version)', the changelog $changelog_version"
    # The manual page renders without a complaint of man, has the sections a player looks for, and lists
    # every option and exit status that --help lists.
    page="$root/usr/share/man/man6/orvelin.6.gz"
    MANWIDTH=100 man --warnings -l "$page" >"$scratch/page" 2>"$scratch/page.log" ||
        { cat "$scratch/page.log" >&2; fail "man -l cannot render the manual page"; }
    [ ! -s "$scratch/page.log" ] || fail "man -l complains of the manual page: $(cat "$scratch/page.log")"
    "$root/usr/games/orvelin" --help >"$scratch/help"
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES EXAMPLES; do
        grep -qx "$section" "$scratch/page" || fail "the manual page has no section $section"
    done
    # Options as --help lists them, two columns in, and as the page shows them, seven columns in; the exit
    # statuses alike, each list on one line.
    listed() { sed -n "/^$2\$/,/^[A-Z]/p" "$scratch/$1" | grep -oE "^ {$3}$4" | tr -d ' ' | xargs; }
    [ "$(listed page OPTIONS 7 '-[-a-z]+')" = "$(listed help Options: 2 '-[-a-z]+')" ] ||
        fail "the manual page lists the options $(listed page OPTIONS 7 '-[-a-z]+'), --help" \
            "$(listed help Options: 2 '-[-a-z]+')"
    [ "$(listed page 'EXIT STATUS' 7 '[0-9]+ ')" = "$(listed help 'Exit status:' 2 '[0-9]+ ')" ] ||
        fail "the manual page's exit statuses $(listed page 'EXIT STATUS' 7 '[0-9]+ ') are not --help's" \
            "$(listed help 'Exit status:' 2 '[0-9]+ ')"
    # Under OPTIONS only the options stand at the margin; help that help2man took apart would stand there too.
    stray=$(sed -n '/^OPTIONS$/,/^[A-Z]/p' "$scratch/page" | grep -E '^ {7}[^ -]' || true)
    [ -z "$stray" ] || fail "the manual page's options are broken apart by: $stray"
    for name in OV.ini OVlastused.hal CHARACTER.def OVremember.ini WINEPREFIX CHROME_PATH WAYLAND_DISPLAY \
        XDG_DATA_HOME "--play" "--password-stdin" "Make a desktop shortcut..."; do
        grep -qF -- "$name" "$scratch/page" || fail "the manual page does not tell of $name"
    done

    # Every file set that the copyright names is in the tree, so none outlives its files.
    source=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
    while read -r -a patterns; do
        for pattern in "${patterns[@]}"; do
            compgen -G "$source/$pattern" >/dev/null || fail "the copyright names files that are not there: $pattern"
        done
    done < <(sed -n 's/^Files: //p' "$root/usr/share/doc/orvelin/copyright")
    # The guide is the README's sections for players, not the developers' README.
    guide="$root/usr/share/doc/orvelin/README.md"
    grep -qx "## Playing Horizons with ORVELIN" "$guide" && grep -qx "## When something goes wrong" "$guide" ||
        fail "the packaged README.md is not the player's guide"
    ! grep -qx "## The demo, step by step" "$guide" || fail "the packaged README.md holds the developers' part"

    # Software centres' metadata: valid without warnings, with the desktop entry it names beside it.
    appstreamcli validate-tree --no-net "$root" >"$scratch/appstream.log" 2>&1 ||
        { cat "$scratch/appstream.log" >&2; fail "appstreamcli refuses the metadata"; }
    grep -qF "<id>$id</id>" "$root/usr/share/metainfo/$id.metainfo.xml" ||
        fail "the metadata's component id is not the desktop entry's file name $id"

    depends=$(dpkg-deb -f "$deb" Depends)
    for part in "libqt6widgets6" "libsecret-1-0" "qt6-qpa-plugins" "chromium | chromium-browser | google-chrome-stable" "firefox-esr | firefox"; do
        [[ "$depends" == *"$part"* ]] || fail "Depends '$depends' lacks '$part'"
    done
    case "$(dpkg-deb -f "$deb" Recommends)" in
    wine,*gnome-keyring*) ;;
    *) fail "the package does not recommend wine and a keyring" ;;
    esac
    [ "$(dpkg-deb -f "$deb" Package)" = orvelin ] || fail "the package is not named orvelin"

    desktop-file-validate "$entry" || fail "desktop-file-validate refuses the desktop entry"
    grep -qx 'Icon=orvelin' "$entry" || fail "the desktop entry's icon is not the packaged one"

    # From the desktop menu: the player's own folder, made readable by the player only, becomes the
    # current directory before the first-run setup shows; nothing lands in the home folder itself.
    export QT_QPA_PLATFORM=offscreen
    start "$scratch/home" "${command[@]}"
    wait_for working_in "$user_folder" || fail "the program did not work in $user_folder"
    stop
    for folder in "$scratch/home/.local" "$scratch/home/.local/share" "$user_folder"; do
        [ "$(stat -c %a "$folder")" = 700 ] || fail "$folder has mode $(stat -c %a "$folder"), not 700"
    done
    [ -z "$(ls -A "$user_folder")" ] ||
        fail "files were written before the first-run setup was answered"

    # From a terminal, the folder it is started in stays its own, and no folder is made for it.
    rm -rf "$scratch/home/.local"
    start "$scratch/terminal" "$root/usr/games/orvelin"
    wait_for working_in "$scratch/terminal" || fail "started in a terminal's folder, the program left it"
    sleep 0.5
    working_in "$scratch/terminal" || fail "started in a terminal's folder, the program left it"
    stop
    [ ! -e "$scratch/home/.local" ] || fail "started without --user-folder, the program made ~/.local"
    echo "package contents, desktop entry and start folders: ok"
    exit 0
fi

# first-run: the setup's DONE ! writes the default settings into the player's folder, then the main
# dialog shows and Escape ends the program with the cancel status.
window_of_program() {
    local title=$1
    window=$(xdotool search --onlyvisible --pid "$program_pid" --name "^$title\$" 2>/dev/null | head -n 1)
    [ -n "$window" ]
}
start "$scratch/home" "${command[@]}"
wait_for window_of_program "Initial Setup of ORVELIN" || fail "no first-run setup dialog appeared"
working_in "$user_folder" || fail "the first-run setup shows outside $user_folder"
xdotool windowfocus --sync "$window"
sleep 0.2
xdotool key Return
wait_for window_of_program "ORVELIN" || fail "no main dialog appeared after the first-run setup"
# The five defaults, then the empty first account that the setup keeps.
printf '1500\r\n30\r\n0\r\n0\r\n0\r\n\r\n' >"$scratch/expected.ini"
wait_for test -s "$user_folder/OV.ini" || fail "no OV.ini in $user_folder"
cmp -s "$scratch/expected.ini" "$user_folder/OV.ini" ||
    fail "OV.ini in $user_folder does not hold the default settings: $(od -c "$user_folder/OV.ini" 2>&1)"
xdotool windowfocus --sync "$window"
sleep 0.2
xdotool key Escape
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" = 2 ] || fail "Escape on the main dialog ended the program with $status, not 2"
found=$(cd "$scratch" && find . -name OV.ini -o -name OVlastused.hal | grep -vxF "./home/.local/share/orvelin/OV.ini" || true)
[ -z "$found" ] || fail "the program wrote files outside its folder: $found"
echo "first run through the desktop entry: OV.ini in $user_folder"
