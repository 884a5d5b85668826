#!/bin/sh
# Runs the keyring tests against a real Secret Service of their own: a gnome-keyring-daemon on a private
# D-Bus session, with HOME and the XDG folders in a scratch folder, so the machine's own keyring is never
# reached. STATE is what the tests meet:
#   unlocked  a login keyring, made and unlocked with a password given on standard input
#   locked    the same, which the tests then lock
#   hung      a service that owns the keyring's bus name and never answers
#   absent    no session bus at all
# Usage: private_keyring.sh STATE TEST-PROGRAM [ARGS...]
set -eu
state=$1
shift

# Inside the private session: start the service, wait until it owns its name, run the tests, end it.
if [ "${ORVELIN_IN_PRIVATE_SESSION:-}" = 1 ]; then
    case "$state" in
        unlocked | locked)
            printf '%s' 'the test keyring password' |
                gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
            ;;
        hung)
            /usr/bin/python3 -c 'import dbus, time; dbus.SessionBus().request_name("org.freedesktop.secrets"); time.sleep(300)' &
            ;;
        *)
            echo "private_keyring.sh: unknown state $state" >&2
            exit 2
            ;;
    esac
    daemon=$!
    trap 'kill "$daemon" 2>/dev/null || true; wait "$daemon" 2>/dev/null || true' EXIT
    owned=
    for _ in $(seq 100); do
        if dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
            string:org.freedesktop.secrets 2>/dev/null | grep -q true; then
            owned=1
            break
        fi
        sleep 0.1
    done
    [ -n "$owned" ] || { echo "private_keyring.sh: the keyring service did not come up" >&2; exit 1; }
    case "$state" in
        unlocked) filter='PrivateKeyring.*' ;;
        locked) filter='LockedKeyring.*' ;;
        hung) filter='HungKeyring.*' ;;
    esac
    "$@" --gtest_filter="$filter"
    exit 0
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/orvelin-keyring-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
trap 'exit 130' INT TERM
export HOME="$scratch/home"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
export XDG_RUNTIME_DIR="$scratch/run" TMPDIR="$scratch/tmp"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY
export ORVELIN_KEYRING_STATE="$state"

if [ "$state" = absent ]; then
    unset DBUS_SESSION_BUS_ADDRESS
    "$@" --gtest_filter='NoKeyring.*'
else
    ORVELIN_IN_PRIVATE_SESSION=1 dbus-run-session -- "$0" "$state" "$@"
fi
