#!/usr/bin/env bash
# Makes the release packages with CPack and writes them to dist/, each with its
# SHA-256 sum beside it (PACKAGE.sha256, checked by `sha256sum -c`):
#   vell-<version>-windows.zip         the three Windows engines, README.txt, LICENSE.txt
#   vell-<version>-linux-x86_64.tar.gz the three Linux engines, vell-tool, README.md, LICENSE
#   vell_<version>_amd64.deb           the 64-bit engine as /usr/games/vell, and vell-tool
#   vell-<version>-web.zip             Vell in the browser: the static site that
#                                      scripts/web.sh builds, for any web server
#
# Usage: bash scripts/release.sh [BUILD_DIR]
# Without BUILD_DIR it makes a clean Release build of the Linux and Windows
# deliverables in build-release/ first; with one (configured with VELL_WINDOWS,
# as the test command's build/ is) it packages what that folder holds.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -gt 1 ]; then
  echo "usage: bash scripts/release.sh [BUILD_DIR]" >&2
  exit 2
fi

if [ $# -eq 0 ]; then
  bash scripts/setup.sh release
  build=build-release
  rm -rf "$build"
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELL_TESTS=OFF -DVELL_BUILD_32=ON -DVELL_WINDOWS=ON
else
  build=$1
  if ! grep -qx 'VELL_WINDOWS:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
    echo "release: $build is no build folder with the Windows builds (VELL_WINDOWS)" >&2
    exit 1
  fi
fi
cmake --build "$build" -j"$(nproc)"

rm -rf dist
cpack --config "$build/CPackConfig.cmake" -B "$build/cpack"

# The site unpacks, like the other archives, into a folder named like the archive.
version=$(sed -n 's/^project(Vell VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
web=vell-$version-web
bash scripts/web.sh build
rm -rf "build-web/$web"
cp -r dist/web "build-web/$web"
rm -rf dist/web
(cd build-web && cmake -E tar cf "../dist/$web.zip" --format=zip "$web")
rm -rf "build-web/$web"
(cd dist && sha256sum "$web.zip" >"$web.zip.sha256")
echo "release: packages in dist/:"
ls -l dist
