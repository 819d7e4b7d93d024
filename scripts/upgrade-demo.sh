#!/usr/bin/env bash
# A local upgrade to try "Check for Updates..." by hand: packages for the four
# modules the build ships (each brings a small WhatsNew-<module>.txt), a release of
# them written as a signed static feed by kovara-release, and the local upgrade
# server serving that feed at 127.0.0.1:8090 with a release date later than the
# build's, the way the demo cluster file of first-deployment.sh expects it.
#
#   scripts/upgrade-demo.sh        # after scripts/run.sh (or build.sh + first-deployment.sh)
#
# The demo's signing key pair comes from first-deployment.sh --signing-key: the
# private key stays in build/upgrade-server/ (mode 600), the public key goes to
# build/app/Conf/System/UpgradePublicKey, so the client takes only what it signed.
# Then start the client (build/app/KovaraAC), choose System > Check for Updates...,
# Download, and Install and Restart. The server runs until Ctrl+C.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KOVARA_BUILD_DIR:-$root/build}
app=$build/app
demo=$build/upgrade-demo
server=$build/tools/upgrade_server/kovara-upgrade-server
release_tool=$build/tools/release/kovara-release
signing_key=$build/upgrade-server/UpgradePrivateKey

[[ -x "$server" && -x "$release_tool" ]] || { echo "upgrade-demo: build first (scripts/build.sh)" >&2; exit 1; }
"$root/scripts/first-deployment.sh" --signing-key "$app"
[[ -f "$signing_key" ]] || { echo "upgrade-demo: no signing key in $signing_key" >&2; exit 1; }

installed=$(sed -n 's:.*<ReleaseDate>\([0-9]*\)</ReleaseDate>.*:\1:p' "$app/Conf/System/SolutionVersion.xml" | sort -n | tail -1)
release=$(( ${installed:-20260101} + 1 ))

rm -rf "$demo"
mkdir -p "$demo/packages"
modules=()
for module in KovaraAC Davrune Tamsic Upgrade; do
    staging=$demo/staging/$module
    mkdir -p "$staging"
    printf 'Release %s of %s, installed by the upgrade demo.\n' "$release" "$module" >"$staging/WhatsNew-$module.txt"
    (cd "$staging" && 7z a -bd -bso0 "$demo/packages/$module.7z" . >/dev/null)
    modules+=("{\"module\": \"$module\", \"version\": \"demo-$release\", \"releaseDate\": $release, \"notes\": \"Demo release $release of $module\"}")
done
(IFS=,; printf '{"channel": "stable", "validDays": 30, "modules": [%s]}\n' "${modules[*]}") >"$demo/release.json"
"$release_tool" --packages "$demo/packages" --release "$demo/release.json" --signing-key "$signing_key" --out "$demo/feed"

echo "upgrade-demo: serving release $release of KovaraAC, Davrune, Tamsic and Upgrade at 127.0.0.1:8090 (Ctrl+C ends)"
exec "$server" --port 8090 --feed "$demo/feed" --access-key-file "$app/Conf/System/UpgradeAccessKey"
