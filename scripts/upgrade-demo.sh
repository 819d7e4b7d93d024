#!/usr/bin/env bash
# A local upgrade to try "Check for Updates..." by hand: packages for the four
# modules the build ships (each brings a small WhatsNew-<module>.txt), served by the
# local upgrade server at 127.0.0.1:8090 with a release date later than the build's,
# the way the demo cluster file of first-deployment.sh expects it.
#
#   scripts/upgrade-demo.sh        # after scripts/run.sh (or build.sh + first-deployment.sh)
#
# Then start the client (build/app/KovaraAC), choose System > Check for Updates...,
# Download, and Install and Restart. The server runs until Ctrl+C.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KOVARA_BUILD_DIR:-$root/build}
app=$build/app
demo=$build/upgrade-demo
server=$build/tools/upgrade_server/kovara-upgrade-server

[[ -x "$server" ]] || { echo "upgrade-demo: build first (scripts/build.sh)" >&2; exit 1; }
[[ -f "$app/Conf/System/UpgradeAccessKey" ]] || "$root/scripts/first-deployment.sh" "$app"

installed=$(sed -n 's:.*<ReleaseDate>\([0-9]*\)</ReleaseDate>.*:\1:p' "$app/Conf/System/SolutionVersion.xml" | sort -n | tail -1)
release=$(( ${installed:-20260101} + 1 ))

rm -rf "$demo"
mkdir -p "$demo/packages"
for module in KovaraAC Davrune Tamsic Upgrade; do
    staging=$demo/staging/$module
    mkdir -p "$staging"
    printf 'Release %s of %s, installed by the upgrade demo.\n' "$release" "$module" >"$staging/WhatsNew-$module.txt"
    (cd "$staging" && 7z a -bd -bso0 "$demo/packages/$module.7z" . >/dev/null)
done

signing=()
[[ -f "$build/upgrade-server/UpgradePrivateKey" ]] && signing=(--private-key-file "$build/upgrade-server/UpgradePrivateKey")
echo "upgrade-demo: serving release $release of KovaraAC, Davrune, Tamsic and Upgrade at 127.0.0.1:8090 (Ctrl+C ends)"
exec "$server" --port 8090 --packages "$demo/packages" --release-date "$release" \
    --module-version "demo-$release" \
    --access-key-file "$app/Conf/System/UpgradeAccessKey" "${signing[@]}"
