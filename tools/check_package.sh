#!/bin/sh
# Builds the Debian package of a build tree and checks it as a user's machine would take it:
#
#   check_package.sh BUILD_DIR
#
# - the file kvx50_VERSION_ARCH.deb with the programs, data, desktop entry, icons, manual
#   pages, metainfo and udev rule in their places, and dependencies found by dpkg-shlibdeps;
# - lintian without an error or a warning (overrides only in data/lintian, each with its why);
# - appstreamcli validate --no-net and desktop-file-validate without an error or a warning;
# - installed with dpkg into a scratch root, whose programs answer --version and --help and
#   whose kvx50-cli seeds a new program folder from the package's own data.
# The package is made in a folder of its own, so that it never meets a `make package` running
# at the same time.
set -eu

build=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/kvx50-package-XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
failed=0
fail() {
  echo "FAILED: $*" >&2
  failed=1
}

for tool in cpack dpkg-deb dpkg-shlibdeps lintian appstreamcli desktop-file-validate; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: make deps installs it" >&2; exit 1; }
done

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
arch=$(dpkg --print-architecture)
deb="$work/kvx50_${version}_${arch}.deb"
cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2
  echo "FAILED: cpack" >&2
  exit 1
}
[ -f "$deb" ] || { ls "$work" >&2; echo "FAILED: no $deb" >&2; exit 1; }
echo "package: $(basename "$deb"), $(wc -c <"$deb") bytes"

# --- contents ------------------------------------------------------------------------------
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/files"
for f in /usr/bin/kvx50 /usr/bin/kvx50-cli /usr/bin/kvx50-radiosim \
  /usr/share/kvx50/language/english.ini /usr/share/kvx50/language/chinese.ini \
  /usr/share/kvx50/language/mysetup.ini \
  /usr/share/applications/kvx50.desktop /usr/share/mime/packages/kvx50.xml \
  /usr/share/icons/hicolor/scalable/apps/kvx50.svg \
  /usr/share/icons/hicolor/48x48/apps/kvx50.png /usr/share/icons/hicolor/256x256/apps/kvx50.png \
  /usr/share/man/man1/kvx50.1.gz /usr/share/man/man1/kvx50-cli.1.gz \
  /usr/share/man/man1/kvx50-radiosim.1.gz /usr/share/metainfo/org.kvx50.kvx50.metainfo.xml \
  /usr/lib/udev/rules.d/60-kvx50.rules /usr/share/doc/kvx50/copyright \
  /usr/share/doc/kvx50/changelog.gz; do
  grep -qx "$f" "$work/files" || fail "$f is not in the package"
done
grep -q '^/usr/share/kvx50/Init/.*\.dat$' "$work/files" || fail "no default data under /usr/share/kvx50/Init"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libc6 libqt6core6 libqt6serialport6 libqt6widgets6; do
  echo "$depends" | grep -q "\b$lib\b" || fail "Depends has no $lib (dpkg-shlibdeps)"
done

# --- lintian, AppStream, desktop entry -----------------------------------------------------
if ! lintian --fail-on error,warning --no-tag-display-limit "$deb" >"$work/lintian" 2>&1; then
  cat "$work/lintian" >&2
  fail "lintian"
fi
grep -E '^[EW]: ' "$work/lintian" >&2 && fail "lintian reports errors or warnings"

mkdir "$work/x"
dpkg-deb -x "$deb" "$work/x"
if ! appstreamcli validate --no-net "$work/x/usr/share/metainfo/org.kvx50.kvx50.metainfo.xml" \
  >"$work/appstream" 2>&1; then
  cat "$work/appstream" >&2
  fail "appstreamcli validate"
fi
# A hint (another category that could go with HamRadio) is not a fault.
desktop-file-validate "$work/x/usr/share/applications/kvx50.desktop" >"$work/desktop" 2>&1 || true
if grep -E ': (error|warning): ' "$work/desktop" >&2; then fail "desktop-file-validate"; fi

# --- installed into a scratch root -----------------------------------------------------------
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
if ! dpkg --root="$root" --force-not-root --force-depends --force-script-chrootless \
  --log=/dev/null -i "$deb" >"$work/dpkg" 2>&1; then
  cat "$work/dpkg" >&2
  fail "dpkg -i into a scratch root"
fi
dpkg --root="$root" -s kvx50 2>/dev/null | grep -q '^Status: install ok installed' ||
  fail "dpkg does not list kvx50 as installed in the scratch root"

home="$work/home"
mkdir -p "$home"
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u KVX50_HOME -u XDG_DATA_HOME HOME="$home" "$@"; }
out=$(run "$root/usr/bin/kvx50-cli" --version 2>&1) || fail "kvx50-cli --version: $out"
[ "$out" = "kvx50-cli $version" ] || fail "kvx50-cli --version says \"$out\""
out=$(run "$root/usr/bin/kvx50" --help 2>&1) || fail "kvx50 --help: $out"
echo "$out" | grep -q '^Usage: kvx50' || fail "kvx50 --help says \"$out\""
out=$(run "$root/usr/bin/kvx50-cli" new --band 3 -o "$work/new.dat" 2>&1) || fail "kvx50-cli new: $out"
[ -f "$home/.local/share/kvx50/language/english.ini" ] ||
  fail "the installed kvx50-cli did not seed ~/.local/share/kvx50 from the package"
cmp -s "$home/.local/share/kvx50/language/english.ini" "$root/usr/share/kvx50/language/english.ini" ||
  fail "the program folder was seeded from somewhere else than the package"

[ "$failed" = 0 ] && echo "package checks passed"
exit "$failed"
