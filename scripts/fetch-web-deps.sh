#!/usr/bin/env bash
# Fetches the browser-side code the demo pages use into a build tree: hls.js, which
# plays the demo's live HLS channel through Media Source Extensions. The version is
# pinned and the package checked against its known digest; nothing here is committed.
# Idempotent: when the file is present it prints nothing and returns at once.
set -euo pipefail
dest="${1:?usage: $0 BUILD_DIR}/web"
version=1.5.20
integrity="sha512-uu0VXUK52JhihhnN/MVVo1lvqNNuhoxkonqgO3IpjvQiGpJBdIXMGkofjQb/j9zvV7a1SW8U9g1FslWx/1HOiQ=="

[ -f "$dest/hls-$version.min.js" ] && exit 0
command -v npm >/dev/null || { echo "$0: npm is not installed (run scripts/setup.sh)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/web-deps.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "setup: fetching hls.js $version"
(cd "$work" && npm pack --silent "hls.js@$version" >/dev/null)
tarball="$work/hls.js-$version.tgz"
actual="sha512-$(openssl dgst -sha512 -binary "$tarball" | base64 -w0)"
[ "$actual" = "$integrity" ] || { echo "$0: hls.js $version does not match its pinned digest" >&2; exit 1; }
tar -xzf "$tarball" -C "$work" package/dist/hls.min.js package/LICENSE
mkdir -p "$dest"
cp "$work/package/LICENSE" "$dest/hls.js-LICENSE"
cp "$work/package/dist/hls.min.js" "$dest/hls-$version.min.js.tmp"
mv "$dest/hls-$version.min.js.tmp" "$dest/hls-$version.min.js"
ln -sfn "hls-$version.min.js" "$dest/hls.min.js"
