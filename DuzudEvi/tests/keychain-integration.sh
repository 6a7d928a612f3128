#!/bin/sh
# Runs the Secret Service keychain tests (the program given as the first
# argument, with the rest as its arguments) against a private
# gnome-keyring-daemon on a private session bus, with a throw-away home
# folder, so that nobody's own keyring is read or written. Exits 77, which
# ctest counts as skipped, when this machine cannot provide one.
set -u
skipped=77

for tool in dbus-run-session dbus-send gnome-keyring-daemon; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "Skipped: $tool is not installed, so no Secret Service can be started."
        exit $skipped
    fi
done

scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT INT TERM
export HOME="$scratch/home"
export XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache"
export XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# No display: the daemon must never show an unlock prompt.
unset DISPLAY WAYLAND_DISPLAY

dbus-run-session -- sh -c '
    # Creates the login keyring, unlocked with a throw-away password.
    if ! printf "integration" | gnome-keyring-daemon --unlock --components=secrets >/dev/null; then
        echo "Skipped: gnome-keyring-daemon did not start."
        exit 77
    fi
    # Asking the service starts it on the bus when it is not running yet.
    if ! dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets \
            org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1; then
        echo "Skipped: the Secret Service did not answer on the session bus."
        exit 77
    fi
    exec "$@"
' keychain-integration "$@"
