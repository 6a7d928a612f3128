#!/bin/sh
# Runs the device data tests (the program given as the first argument, with
# the rest as its arguments) against Evolution Data Server's own services on a
# private session bus, with a throw-away home folder, so that nobody's own
# calendars, address books or task lists are read or written. Exits 77, which
# ctest counts as skipped, when this machine cannot provide them.
set -u
skipped=77

for tool in dbus-run-session dbus-send; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "Skipped: $tool is not installed, so no session bus can be started."
        exit $skipped
    fi
done
if [ ! -f /usr/share/dbus-1/services/org.gnome.evolution.dataserver.Sources5.service ]; then
    echo "Skipped: Evolution Data Server is not installed."
    exit $skipped
fi

scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT INT TERM
export HOME="$scratch/home"
export XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache"
export XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# No display: nothing may prompt; GIO keeps its settings in memory.
unset DISPLAY WAYLAND_DISPLAY
export GSETTINGS_BACKEND=memory

dbus-run-session -- sh -c '
    # Asking the source registry starts it on the bus; the calendar and
    # address book factories start when a client first opens a source.
    if ! dbus-send --session --print-reply --dest=org.gnome.evolution.dataserver.Sources5 \
            /org/gnome/evolution/dataserver/SourceManager org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1; then
        echo "Skipped: the source registry did not answer on the session bus."
        exit 77
    fi
    exec "$@"
' device-data-services "$@"
