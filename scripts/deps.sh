#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, run and test the client.
# Idempotent: packages already present are left alone, and the package lists
# are refreshed only when something has to be installed.
set -euo pipefail

PACKAGES=(
    g++ cmake ninja-build pkg-config
    qtbase5-dev qttools5-dev qttools5-dev-tools libqt5svg5-dev qttranslations5-l10n
    libcurl4-openssl-dev libssl-dev openssl libjsoncpp-dev libsqlite3-dev
    libcpp-httplib-dev
    libical-dev
    postgresql-15 libpq-dev
    qtkeychain-qt5-dev gnome-keyring dbus-x11
    p7zip-full
    nginx wrk zlib1g-dev
    xvfb x11-apps x11-utils xdotool imagemagick
    fonts-wqy-microhei
)

missing=()
for pkg in "${PACKAGES[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done

if [[ ${#missing[@]} -eq 0 ]]; then
    exit 0
fi

echo "deps: installing ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "deps: missing packages (${missing[*]}) and neither root nor sudo is available" >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
