#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks it as a player meets it.
#   contents   what the package holds and declares, its desktop entry, and the unpacked program started
#              through the entry's command (in the player's own folder) and from a terminal (in that one)
#   first-run  the same start on the X display: the first-run setup writes OV.ini into the player's folder
# Usage: package_test.sh contents|first-run BUILD_DIR
set -euo pipefail
mode=$1
build=$2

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
entry="$root/usr/share/applications/orvelin.desktop"
[ -f "$entry" ] || fail "the package holds no desktop entry"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
read -r -a command <<<"${exec_line//%[fFuUdDnNickvm]/}"
player_path="$root/usr/bin:$PATH"
[ "$(PATH=$player_path command -v "${command[0]}")" = "$root/usr/bin/orvelin" ] ||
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

mkdir -p "$scratch/home"
user_folder="$scratch/home/.local/share/orvelin"

if [ "$mode" = contents ]; then
    dpkg-deb --contents "$deb" | awk '{print $1, $NF}' >"$scratch/contents"
    for expected in \
        "-rwxr-xr-x ./usr/bin/orvelin" \
        "-rwxr-xr-x ./usr/libexec/orvelin/orvelin-browser-keeper" \
        "-rw-r--r-- ./usr/share/applications/orvelin.desktop" \
        "-rw-r--r-- ./usr/share/icons/hicolor/16x16/apps/orvelin.png" \
        "-rw-r--r-- ./usr/share/icons/hicolor/32x32/apps/orvelin.png" \
        "-rw-r--r-- ./usr/share/doc/orvelin/README.md"; do
        grep -qxF -- "$expected" "$scratch/contents" || fail "the package lacks '$expected'"
    done
    # Nothing of the tests, the substitute site or client, or a build folder goes into it.
    unexpected=$(awk '$1 !~ /^d/ {print $2}' "$scratch/contents" |
        grep -vxE '\./usr/bin/orvelin|\./usr/libexec/orvelin/orvelin-browser-keeper|\./usr/share/applications/orvelin\.desktop|\./usr/share/icons/hicolor/(16x16|32x32)/apps/orvelin\.png|\./usr/share/doc/orvelin/README\.md' || true)
    [ -z "$unexpected" ] || fail "the package holds more than the program's files: $unexpected"

    depends=$(dpkg-deb -f "$deb" Depends)
    for part in "libqt6widgets6" "qt6-qpa-plugins" "chromium | chromium-browser | google-chrome-stable"; do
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
    start "$scratch/terminal" "$root/usr/bin/orvelin"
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
