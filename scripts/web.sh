#!/usr/bin/env bash
# Vell in the browser. Builds the engine, and the module of the game rules and
# review, for WebAssembly with emscripten (in build-web/) and the static site
# around them (in dist/web/, index.html at its top), installing what that needs
# first (bash scripts/setup.sh web).
#
#   bash scripts/web.sh [PORT]   build, then serve dist/web/ on http://127.0.0.1:PORT/
#                                (default 8080) until interrupted
#   bash scripts/web.sh build    build only
#   bash scripts/web.sh bench    run the WebAssembly vell-tool's bench under node
#   bash scripts/web.sh test     build, then run the page's tests in headless
#                                Chromium and the bench comparison under node
#                                (VELL_NATIVE_TOOL=path/to/vell-tool to compare
#                                with that build; else build/vell-tool if present)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=build-web
site=dist/web

# Debian's emscripten runs its tools on the system node; one from elsewhere does
# not see Debian's JavaScript modules (acorn) without this.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

build_engine() {
  bash scripts/setup.sh web >&2
  {
    emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release
    cmake --build "$build" -j"${VELL_JOBS:-$(nproc)}"
  } >&2
}

# Copies the page, the engine and the parts of the libraries that the page uses
# into the site folder; nothing is fetched from elsewhere at run time.
assemble_site() {
  local vendor=$site/vendor modules=web/node_modules
  rm -rf "$site"
  mkdir -p "$site/engine" "$vendor/chess.js" "$vendor/cm-chessboard/assets/pieces" \
    "$vendor/cm-chessboard/assets/extensions"
  cp web/index.html web/style.css web/favicon.svg web/CREDITS.txt "$site/"
  cp -r web/src "$site/src"
  cp web/engine/worker.js web/engine/review-worker.js web/engine/reader-worker.js web/engine/calls.js "$build/vell.js" "$build/vell-games.js" "$site/engine/"
  cp "$modules/chess.js/dist/esm/chess.js" "$modules/chess.js/LICENSE" "$vendor/chess.js/"
  cp -r "$modules/cm-chessboard/src" "$modules/cm-chessboard/LICENSE" "$vendor/cm-chessboard/"
  cp "$modules/cm-chessboard/assets/chessboard.css" "$vendor/cm-chessboard/assets/"
  # Only the standard pieces (CC BY-SA 3.0, credited on the page).
  cp "$modules/cm-chessboard/assets/pieces/standard.svg" "$vendor/cm-chessboard/assets/pieces/"
  cp -r "$modules/cm-chessboard/assets/extensions/markers" "$modules/cm-chessboard/assets/extensions/arrows" \
    "$modules/cm-chessboard/assets/extensions/promotion-dialog" "$vendor/cm-chessboard/assets/extensions/"
  find "$vendor" \( -name '*.scss' -o -name '*.map' -o -name 'README.md' \) -delete
  echo "web: the site is in $site/" >&2
}

# The native vell-tool whose bench the web build's must equal.
native_tool() {
  if [ -n "${VELL_NATIVE_TOOL:-}" ]; then
    echo "$VELL_NATIVE_TOOL"
  elif [ -x build/vell-tool ]; then
    echo "$root/build/vell-tool"
  fi
}

command=${1:-8080}
case "$command" in
  build)
    build_engine
    assemble_site
    ;;
  bench)
    build_engine
    node "$build/vell-tool.js" bench | grep -E '^(time|nps|Bench:) '
    ;;
  test)
    build_engine
    assemble_site
    VELL_WEB_SITE=$root/$site VELL_WEB_TOOL=$root/$build/vell-tool.js VELL_NATIVE_TOOL=$(native_tool) \
      node --test web/tests/*.test.mjs
    ;;
  *)
    [[ "$command" =~ ^[0-9]+$ ]] || {
      echo "usage: bash scripts/web.sh [PORT|build|bench|test]" >&2
      exit 2
    }
    build_engine
    assemble_site
    echo "web: open http://127.0.0.1:$command/ in a browser; Ctrl-C stops the server" >&2
    exec node web/tools/serve.cjs "$site" "$command"
    ;;
esac
