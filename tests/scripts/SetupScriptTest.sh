#!/usr/bin/env bash
# Runs scripts/setup.sh as a user who is not root, against stand-ins for
# dpkg-query, id, sudo and apt-get, so that nothing is installed.
#   SetupScriptTest.sh SETUP_SH
set -uo pipefail

setup=$1
scratch=$(mktemp -d /tmp/kestrin-setup-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

# A bin directory that is all of PATH: grep, and stand-ins that record their
# calls. Every package is missing unless installed is "all".
make_bin() {
    local bin=$1 installed=$2 with_sudo=$3
    rm -rf "$bin"
    mkdir -p "$bin"
    ln -s "$(command -v grep)" "$bin/grep"
    if [ "$installed" = all ]; then
        printf '#!/bin/sh\nprintf "install ok installed"\n' >"$bin/dpkg-query"
    else
        printf '#!/bin/sh\nexit 1\n' >"$bin/dpkg-query"
    fi
    printf '#!/bin/sh\necho 1000\n' >"$bin/id"
    printf '#!/bin/sh\necho "apt-get $*" >>"%s/calls"\n' "$scratch" >"$bin/apt-get"
    if [ "$with_sudo" = yes ]; then
        printf '#!/bin/sh\necho "sudo $1" >>"%s/calls"\nexec "$@"\n' "$scratch" >"$bin/sudo"
    fi
    chmod +x "$bin"/*
}

# Runs setup.sh with the bin directory as PATH; sets status, out, err, calls.
run_setup() {
    rm -f "$scratch/calls"
    PATH=$scratch/bin "$BASH" "$setup" "$@" >"$scratch/out" 2>"$scratch/err"
    status=$?
    out=$(cat "$scratch/out")
    err=$(cat "$scratch/err")
    calls=$(cat "$scratch/calls" 2>/dev/null || true)
}

# Not root, no sudo: one line that names what to install, and nothing tried.
make_bin "$scratch/bin" none no
run_setup
[ "$status" -ne 0 ] || fail "without sudo it succeeded"
[ -z "$out" ] || fail "without sudo it printed on stdout: $out"
[ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "without sudo it said more than one line: $err"
case "$err" in
    *"needs root (there is no sudo)"*libwxgtk3.2-dev*) ;;
    *) fail "the line does not name the packages: $err" ;;
esac
case "$err" in *libgtest-dev* | *xvfb*) fail "the run packages include test-only ones: $err" ;; esac
[ -z "$calls" ] || fail "without sudo it ran: $calls"

run_setup --tests
[ "$status" -ne 0 ] || fail "without sudo, --tests succeeded"
case "$err" in *libwxgtk3.2-dev*libgtest-dev*xvfb*) ;; *) fail "--tests does not name the test packages: $err" ;; esac

# With sudo, the run command installs what running needs and nothing else.
make_bin "$scratch/bin" none yes
run_setup
[ "$status" -eq 0 ] || fail "with sudo it failed: $err"
case "$calls" in *"apt-get install"*libwxgtk3.2-dev*nlohmann-json3-dev*) ;; *) fail "not all that building needs was installed: $calls" ;; esac
case "$calls" in *libgtest-dev* | *libbenchmark-dev* | *xvfb* | *clang*) fail "test-only packages installed: $calls" ;; esac
case "$calls" in "sudo apt-get"*) ;; *) fail "apt-get ran without sudo: $calls" ;; esac
run_setup --tests
case "$calls" in *"apt-get install"*libgtest-dev*xvfb*) ;; *) fail "--tests installed no test packages: $calls" ;; esac

# Everything installed: nothing to do, whoever runs it.
make_bin "$scratch/bin" all no
run_setup --tests
[ "$status" -eq 0 ] && [ -z "$out$err$calls" ] || fail "with everything installed: status $status, $out$err$calls"

[ "$failures" -eq 0 ] && echo "setup.sh: all cases passed"
exit $((failures > 0))
