#!/usr/bin/env bash
# Cross-builds Kestrin for 64-bit Windows with MinGW-w64 and packs
# dist/kestrin-windows-x86_64.zip: kestrin.exe and kestrin-tool.exe, linked
# statically, with the README and the licence.
#   bash scripts/windows.sh          the zip
#   bash scripts/windows.sh --test   the zip, then under Wine: the core tests,
#                                    a smoke run of the editor on a virtual
#                                    display, and kestrin-tool's output files
#                                    against the Linux build's
# wxWidgets, TinyXML and GoogleTest are compiled from Debian's sources with the
# same toolchain. wxWidgets takes long, so it is built once into
# ~/.cache/kestrin-mingw/ (or $KESTRIN_MINGW_CACHE), under a name made of its
# source version, the compiler and the options; later runs reuse it.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)

run_tests=no
case "${1:-}" in
    "") ;;
    --test) run_tests=yes ;;
    *)
        echo "usage: bash scripts/windows.sh [--test]" >&2
        exit 2
        ;;
esac

started=$(date +%s)
bash scripts/setup.sh --windows
jobs=$(nproc 2>/dev/null || echo 2)
host=x86_64-w64-mingw32
cc=$host-gcc-posix
cxx=$host-g++-posix
cache=${KESTRIN_MINGW_CACHE:-$HOME/.cache/kestrin-mingw}
build=$top/build-windows
mkdir -p "$cache/sources"

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

# apt-get source needs a deb-src entry; without one for Debian's own archive,
# one is added for this release, and only that.
ensure_source_entries() {
    if apt-cache showsrc wxwidgets3.2 2>/dev/null | grep -q '^Version:'; then
        return
    fi
    local codename
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    echo "Adding Debian's source packages for $codename to apt's sources"
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        "$codename" | "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/kestrin-debian-sources.sources >/dev/null
    "${sudo_cmd[@]}" apt-get update -qq
}

# Unpacks Debian's source package $1 (with Debian's patches) once into the
# cache; prints its directory.
debian_source() {
    local package=$1 version dir scratch
    version=$(apt-cache showsrc "$package" | awk '/^Version:/ { print $2; exit }')
    dir=$cache/sources/$package-$version
    if [ ! -d "$dir" ]; then
        scratch=$(mktemp -d "$cache/sources/fetch-XXXXXX")
        (cd "$scratch" && apt-get source -qq "$package=$version" >/dev/null 2>"$scratch/log") || {
            cat "$scratch/log" >&2
            echo "apt-get source $package=$version failed" >&2
            exit 1
        }
        mv "$(find "$scratch" -mindepth 1 -maxdepth 1 -type d | head -n 1)" "$dir"
        rm -rf "$scratch"
    fi
    echo "$dir"
}

ensure_source_entries
wx_source=$(debian_source wxwidgets3.2)
tinyxml_source=$(debian_source tinyxml)

# A static wxMSW with what Kestrin uses: base and core, zlib from the MinGW
# package. Debian's source has no image or XML libraries, and Kestrin needs
# none (it draws its own pictures, the tool writes its own PNG). What Kestrin
# does not use is left out, and precompiled headers make the rest quicker.
wx_options=(
    --with-msw --disable-shared --enable-unicode --enable-pch
    --with-zlib=sys --without-libpng --without-libjpeg --without-libtiff --without-expat
    --without-liblzma --without-regex --without-opengl --without-libcurl
    --disable-xrc --disable-html --disable-htmlhelp --disable-mshtmlhelp --disable-help --disable-richtext
    --disable-stc --disable-aui --disable-propgrid --disable-ribbon --disable-webview --disable-mediactrl
    --disable-debugreport --disable-sockets --disable-ipc --disable-protocols --disable-url --disable-fs_inet
    --disable-webrequest --disable-grid --disable-dataviewctrl --disable-treelist --disable-calendar
    --disable-datepick --disable-timepick --disable-wizarddlg --disable-animatectrl --disable-richtooltip
    --disable-editablebox --disable-splash --disable-tipdlg --disable-joystick --disable-sound
    --disable-addremovectrl --disable-bannerwindow --disable-commandlinkbutton --disable-searchctrl
    --disable-odcombobox --disable-bmpcombobox --disable-infobar --disable-notifmsg --disable-rearrangectrl
    --disable-taskbaricon --disable-fswatcher --disable-docview --disable-mdi
    --disable-mdidoc --disable-printarch --disable-postscript --disable-svg
)
wx_version=$(basename "$wx_source")
wx_key=$(printf '%s\n' "$("$cxx" --version | head -n 1)" "${wx_options[@]}" | sha256sum | cut -c1-12)
wx_prefix=$cache/$wx_version-$wx_key
if [ ! -f "$wx_prefix/.complete" ]; then
    echo "== wxWidgets for Windows, once into $wx_prefix (this takes a while)"
    wx_started=$(date +%s)
    rm -rf "$wx_prefix" "$cache/wx-build"
    mkdir -p "$cache/wx-build"
    (
        cd "$cache/wx-build"
        CC=$cc CXX=$cxx "$wx_source/configure" --host="$host" --build="$(gcc -dumpmachine)" \
            --prefix="$wx_prefix" "${wx_options[@]}" >configure.log 2>&1 || {
            tail -n 40 configure.log
            exit 1
        }
        make -j "$jobs" >make.log 2>&1 || {
            tail -n 40 make.log
            exit 1
        }
        make install >install.log 2>&1
    )
    touch "$wx_prefix/.complete"
    rm -rf "$cache/wx-build"
    echo "wxWidgets built in $(($(date +%s) - wx_started)) s"
fi

echo "== Kestrin for Windows"
mkdir -p "$build"
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DKESTRIN_TESTS="$([ "$run_tests" = yes ] && echo ON || echo OFF)" \
    -DKESTRIN_BENCH=OFF -DwxWidgets_CONFIG_EXECUTABLE="$wx_prefix/bin/wx-config" -DCMAKE_FIND_ROOT_PATH="$wx_prefix" \
    -DKESTRIN_TINYXML_SOURCE="$tinyxml_source" -DKESTRIN_GTEST_SOURCE=/usr/src/googletest >"$build/cmake.log" || {
    cat "$build/cmake.log"
    exit 1
}
targets=(kestrin kestrin-tool)
if [ "$run_tests" = yes ]; then
    targets+=(core_tests)
fi
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

# Only system DLLs may stand beside the programs.
for program in kestrin kestrin-tool; do
    foreign=$("$host-objdump" -p "$build/$program.exe" | awk '/DLL Name:/ { print $3 }' |
        grep -viE '^(kernel32|user32|gdi32|comdlg32|comctl32|advapi32|shell32|ole32|oleaut32|uuid|winspool|winmm|rpcrt4|shlwapi|version|wsock32|ws2_32|uxtheme|oleacc|msvcrt|imm32|gdiplus|msimg32|dwmapi|bcrypt|ntdll|api-ms-win-.*)\.dll$' || true)
    if [ -n "$foreign" ]; then
        echo "$program.exe needs DLLs Windows does not have: $foreign" >&2
        exit 1
    fi
done

dist=$top/dist
zip=$dist/kestrin-windows-x86_64.zip
stage=$build/zip/kestrin
rm -rf "$build/zip" "$zip"
mkdir -p "$stage" "$dist"
cp "$build/kestrin.exe" "$build/kestrin-tool.exe" "$stage/"
"$host-strip" "$stage/kestrin.exe" "$stage/kestrin-tool.exe"
# The licences of what is linked into the programs: wxWidgets, TinyXML,
# zlib, and the compiler's runtime (GCC's and MinGW-w64's, winpthreads too).
licences() {
    echo "The programs in this archive are built with these libraries, under these licences."
    local section file
    for section in "wxWidgets:$wx_source/docs/licence.txt" \
        "TinyXML:$tinyxml_source/debian/copyright" \
        "zlib:/usr/share/doc/libz-mingw-w64-dev/copyright" \
        "GCC runtime (libgcc, libstdc++):/usr/share/doc/gcc-mingw-w64-base/copyright" \
        "MinGW-w64 runtime (with winpthreads):/usr/share/doc/mingw-w64-common/copyright"; do
        file=${section#*:}
        printf '\n\n==== %s\n\n' "${section%%:*}"
        cat "$file"
    done
}
# Windows' own editors want CRLF line ends.
sed 's/$/\r/' README.md >"$stage/README.txt"
licences | sed 's/$/\r/' >"$stage/LICENCES.txt"
(cd "$build/zip" && zip -q -r -X "$zip" kestrin)
echo "Made $zip ($(stat -c %s "$zip") bytes) in $(($(date +%s) - started)) s"

if [ "$run_tests" = no ]; then
    exit 0
fi

# Wine of its own, in the build directory, without the .NET and browser
# add-ons it would offer to install.
export WINEPREFIX=$build/wine
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
trap '"$wineserver" -k 2>/dev/null || true' EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    DISPLAY= "$wine" wineboot --init >/dev/null 2>&1
fi
"$wineserver" -w
# Linux paths as the Windows programs see them: drive Z: is /.
windows_path() {
    printf 'Z:%s' "$1" | tr / '\\'
}
failed=0

echo "== Core tests under Wine"
(cd "$build/tests" && DISPLAY= "$wine" core_tests.exe) >"$build/core-tests.log" 2>&1 || failed=1
grep -E '^\[  FAILED  \]' "$build/core-tests.log" | sort -u || true
sed -n '/^\[==========\] .* ran\./,$p' "$build/core-tests.log"
if ! grep -q '^\[  PASSED  \]' "$build/core-tests.log"; then
    failed=1
    tail -n 30 "$build/core-tests.log"
fi

echo "== kestrin-tool for Windows against the Linux build"
# The Linux build as scripts/run.sh makes it, for the demo game and the comparison.
linux_tests=()
if [ ! -f build/CMakeCache.txt ]; then
    linux_tests=(-DKESTRIN_TESTS=OFF)
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${linux_tests[@]}" >/dev/null
cmake --build build -j "$jobs" --target kestrin-tool kestrin-demo
compare=$build/compare
rm -rf "$compare"
mkdir -p "$compare/linux" "$compare/windows"
build/tests/kestrin-demo "$compare/game" >/dev/null
# Each side runs in a folder of its own, naming the game with the same
# relative paths, so their outputs can be the same byte for byte.
run_tool_side() {
    local side=$1
    shift
    (
        cd "$compare/$side"
        save=../game/Saves/DEMO.SV5
        "$@" info "$save" --game ../game >info.txt 2>info.err || echo "info: status $?" >>status.txt
        "$@" info "$save" --json >info.json 2>info-json.err || echo "info --json: status $?" >>status.txt
        "$@" objects "$save" --game ../game >objects.txt 2>objects.err || echo "objects: status $?" >>status.txt
        "$@" preview "$save" preview.png >preview.txt 2>preview.err || echo "preview: status $?" >>status.txt
        "$@" edit "$save" --game ../game --select KSCOACH --allow 3:KSCOACH --output EDITED.SV5 \
            >edit.txt 2>edit.err || echo "edit: status $?" >>status.txt
        touch status.txt
    )
}
run_tool_side linux "$top/build/kestrin-tool"
run_tool_side windows "$wine" "$build/kestrin-tool.exe"
compared=0
for file in "$compare"/linux/*; do
    name=$(basename "$file")
    compared=$((compared + 1))
    if ! cmp -s "$file" "$compare/windows/$name"; then
        echo "differs: $name"
        diff <(od -c "$file") <(od -c "$compare/windows/$name") | head -n 10 || true
        failed=1
    fi
done
[ -s "$compare/linux/EDITED.SV5" ] || { echo "the Linux edit wrote no file"; failed=1; }
echo "$compared output files compared"

echo "== The editor under Wine on a virtual display"
# Wine's desktop keeps the display it started with, which for the tests
# above was none: a fresh start takes the virtual one.
"$wineserver" -k 2>/dev/null || true
smoke=$build/smoke
rm -rf "$smoke"
mkdir -p "$smoke"
cp -r "$compare/game" "$smoke/game"
appdata=$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming
mkdir -p "$appdata"
# The catalogue kept between starts goes into the local application data folder.
kept=$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Kestrin/objects.cache
rm -f "$kept"
# wxFileConfig reads a backslash as the start of an escape, so each is doubled.
printf 'locodir=%s\n' "$(windows_path "$smoke/game" | sed 's/\\/\\\\/g')" >"$appdata/Kestrin.ini"
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
    bash tests/windows/EditorUnderWine.sh "$wine" "$build/kestrin.exe" "$(windows_path "$smoke/game/Saves/DEMO.SV5")" \
    "$smoke" || failed=1
if [ ! -s "$kept" ]; then
    echo "the editor kept no catalogue in $kept"
    failed=1
fi
if [ -f "$smoke/objdata.png" ]; then
    cp "$smoke/objdata.png" docs/screen-objdata-windows.png
    echo "docs/screen-objdata-windows.png: the ObjData page under Wine"
fi

if [ "$failed" -ne 0 ]; then
    echo "The Windows build FAILED a test (see above)."
    exit 1
fi
echo "The Windows build passed: core tests under Wine, kestrin-tool's output, the editor's smoke run."
