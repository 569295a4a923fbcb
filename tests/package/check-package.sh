#!/usr/bin/env bash
# check-package.sh BUILD_DIR VERSION PRIVATE_LIBDIR
# Builds the Debian package of BUILD_DIR with CPack, unpacks it into an empty
# root (dpkg -x) and runs from there what a new user runs first: the
# versions, a new database, the consultation on it, a freight form's test
# page to PDF (through the graphical module), velor-host --verificar
# with the installed plug-in; then lintian, which must report no error or
# warning. Settings and data go to a scratch home, nothing else is touched.
set -euo pipefail
build=$(cd "$1" && pwd)
version=$2
privlib=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FALHOU: $*" >&2
  exit 1
}

echo "== cpack"
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  fail "cpack"
fi
shopt -s nullglob
debs=("$work"/pkg/*.deb)
[ "${#debs[@]}" -eq 1 ] || fail "cpack made ${#debs[@]} packages"
deb=${debs[0]}
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
dpkg-deb --field "$deb" Version | grep -qx "$version" || fail "package version is not $version"
dpkg-deb --field "$deb" Depends | grep -q 'libqt6widgets6' || fail "dependencies not taken from the binaries"

echo "== unpacked into an empty root"
root=$work/root
mkdir "$root"
dpkg -x "$deb" "$root"
bin=$root/usr/bin
lib=$root/usr/$privlib
for f in "$bin/velor" "$bin/velor-host" "$lib/libvelor_cargas.so" "$lib/libvelor_engine.so.${version%%.*}" \
         "$lib/libvelor_cli_grafico.so" \
         "$root/usr/share/man/man1/velor.1.gz" "$root/usr/share/man/man1/velor-host.1.gz" \
         "$root/usr/share/applications/velor-host.desktop" "$root/usr/share/bash-completion/completions/velor"; do
  [ -e "$f" ] || fail "missing ${f#"$root"}"
done
readelf -d "$lib/libvelor_engine.so.${version%%.*}" | grep -q "SONAME.*libvelor_engine.so.${version%%.*}" ||
  fail "the engine library has no versioned SONAME"
for f in "$bin/velor" "$bin/velor-host" "$lib"/*.so*; do
  if readelf -d "$f" | grep -E 'R(UN)?PATH' | grep -qF "$build"; then
    fail "${f#"$root"} has a search path into the build tree"
  fi
done
ldd "$bin/velor" | grep 'libvelor_engine' | grep -qF "$root/" || fail "velor does not load the installed engine"
if ldd "$bin/velor" | grep -qE 'libQt6(Gui|Widgets)'; then
  fail "velor loads the graphical libraries at start"
fi

export HOME=$work/home XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME"
unset VELOR_CARGAS_CONFIG VELOR_DB_SERVER
cd "$work"

echo "== velor --version, velor-host --version"
[ "$("$bin/velor" --version)" = "velor $version" ] || fail "velor --version"
[ "$("$bin/velor-host" --version)" = "velor-host $version" ] || fail "velor-host --version"

echo "== velor init, consulta"
"$bin/velor" init --db "$work/banco" --demo 20
"$bin/velor" consulta --db "$work/banco" --empresa 0 --de "$(date -d '-60 days' +%d/%m/%Y)" \
  --ate "$(date +%d/%m/%Y)" --csv "$work/cargas.csv"
[ "$(wc -l <"$work/cargas.csv")" -gt 1 ] || fail "the consultation found no load"

echo "== velor imprimir (graphical module)"
"$bin/velor" imprimir --layout varzelo --teste --pdf "$work/teste.pdf"
[ -s "$work/teste.pdf" ] || fail "the test page was not written"

echo "== velor-host --verificar"
out=$("$bin/velor-host" --verificar --db "$work/banco")
echo "$out"
grep -qF "biblioteca $lib/libvelor_cargas.so carregada" <<<"$out" || fail "velor-host did not load the installed plug-in"

echo "== lintian"
# The tags README.md ("The package") explains are overridden in the package.
lintian --fail-on error,warning --display-info "$deb"
echo "pacote $(basename "$deb") conferido"
