#!/usr/bin/env bash
# Time to first frame and peak memory against the standalone viewer f3d, in one run under Xvfb:
# generates the interior packages (about 80k and 2M triangles, 80 materials, textures), installs f3d
# when it is missing (only here: the product and scripts/install-deps never need it), then runs
# bench_first_frame on the small package (stage targets) and on the large one beside f3d.
#
#   bench/first-frame-vs-viewer.sh [BUILD_DIR] [PACKAGES_FOLDER]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
packages=${2:-${TMPDIR:-/tmp}/pelmox-first-frame}
bench="$build/bench/bench_first_frame"

if ! command -v f3d >/dev/null; then
    sudo=$([ "$(id -u)" -eq 0 ] || echo sudo)
    $sudo apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends f3d
fi
[ -x "$bench" ] || cmake --build "$build" --target bench_first_frame

for size in 80000 2000000; do
    folder="$packages/interior-$size"
    [ -f "$folder/interior.obj" ] || python3 "$here/generate-interior.py" "$folder" --triangles "$size"
done

run() { xvfb-run -a -s "-screen 0 1920x1080x24" "$bench" "$@"; }
run --package="$packages/interior-80000"
run --package="$packages/interior-2000000" --viewer="$(command -v f3d)"
