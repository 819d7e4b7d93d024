#!/usr/bin/env bash
# First deployment of an application directory: an attribute key of its own and a
# demo upgrade server cluster file, and on request a key pair that signs the demo's
# releases. Idempotent: existing files are never overwritten.
#
#   scripts/first-deployment.sh [--signing-key] <appDir>
#
# --signing-key: an Ed25519 release key, <appDir>/../upgrade-server/UpgradePrivateKey
# (mode 600), and its public key in <appDir>/Conf/System/UpgradePublicKey, after which
# the client takes only releases signed with it; sign with
#   kovara-release --signing-key <appDir>/../upgrade-server/UpgradePrivateKey ...
#
# The demo cluster file names one server, "test" at 127.0.0.1:8090 (plain HTTP), where
#   kovara-upgrade-server --port 8090 --packages <dir> \
#       --access-key-file <appDir>/Conf/System/UpgradeAccessKey
# answers the engine's version query.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
signing=
if [[ "${1:-}" == "--signing-key" ]]; then
    signing=1
    shift
fi
app=${1:?usage: first-deployment.sh [--signing-key] <appDir>}
system=$app/Conf/System
key_file=$system/AttributeKey
access_file=$system/UpgradeAccessKey
cluster_file=$system/UpgradeServerCluster.xml
public_key_file=$system/UpgradePublicKey
build=$(cd "$app/.." && pwd)
private_key_file=$build/upgrade-server/UpgradePrivateKey
tool=${KOVARA_CLUSTER_FILE_TOOL:-$build/tools/cluster_file/kovara-cluster-file}

mkdir -p "$system"
umask 077

random_hex() {
    od -An -tx1 -N32 /dev/urandom | tr -d ' \n'
}

if [[ ! -e "$key_file" ]]; then
    random_hex > "$key_file.part"
    chmod 600 "$key_file.part"
    mv "$key_file.part" "$key_file"
    echo "first-deployment: attribute key written to $key_file"
fi

if [[ ! -e "$access_file" ]]; then
    random_hex > "$access_file.part"
    chmod 600 "$access_file.part"
    mv "$access_file.part" "$access_file"
fi

# The private key stays with the server, outside the application directory; a public
# key without its private key is left alone, since a new pair would not match it.
if [[ -n "$signing" ]]; then
    mkdir -p "$(dirname "$private_key_file")"
    if [[ ! -e "$private_key_file" && ! -e "$public_key_file" ]]; then
        openssl genpkey -algorithm ed25519 -out "$private_key_file.part"
        chmod 600 "$private_key_file.part"
        mv "$private_key_file.part" "$private_key_file"
        echo "first-deployment: release signing key written to $private_key_file"
    fi
    if [[ ! -e "$public_key_file" && -e "$private_key_file" ]]; then
        openssl pkey -in "$private_key_file" -pubout -out "$public_key_file.part"
        chmod 644 "$public_key_file.part"
        mv "$public_key_file.part" "$public_key_file"
        echo "first-deployment: its public key written to $public_key_file"
    elif [[ ! -e "$private_key_file" ]]; then
        echo "first-deployment: $public_key_file exists without $private_key_file; no signing key made" >&2
    fi
fi

if [[ ! -e "$cluster_file" ]]; then
    if [[ ! -x "$tool" ]]; then
        echo "first-deployment: $tool is missing; no demo cluster file written" >&2
        exit 0
    fi
    # The key variable would win over the file just made; this directory's key is wanted.
    env -u KOVARA_ATTRIBUTE_KEY "$tool" write --out "$cluster_file.part" \
        --prefix /api --path /upgrade/version --access-key-file "$access_file" \
        --server test=127.0.0.1:8090 --current test --attribute-key-file "$key_file"
    mv "$cluster_file.part" "$cluster_file"
    echo "first-deployment: demo cluster file written to $cluster_file"
fi
