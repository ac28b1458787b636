#!/usr/bin/env bash
# The set-up script on machines that lack build packages.  Each case runs
# it with a PATH of stand-ins only: the tools the case says are present, id
# (the case's user), sudo (absent, asking for a password, or without one)
# and apt-get, which records what it is asked, as which user, and then
# provides the packages it installs.
#
#   setup_test.sh SCRIPT
set -u
setup=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The stand-in tools, built once.  A C++ compiler finds GoogleTest's header
# when the file have-gtest stands beside it.
store=$work/store
mkdir "$store"
for tool in bison cmake ninja cc gcc clang; do
  printf '#!/bin/sh\nexit 0\n' > "$store/$tool"
done
for tool in c++ g++ clang++; do
  printf '#!/bin/sh\nwhile read -r line; do :; done\n[ -e "${0%%/*}/have-gtest" ]\n' > "$store/$tool"
done
: > "$store/have-gtest"
chmod +x "$store"/*

# name | setup arguments | CC | user id | sudo | present | status | apt-get calls | message
# ("; " separates lines; "all" is every tool and GoogleTest)
cases=(
  "root installs bison||-|0|none|cmake ninja cc c++ apt-get|0|apt-get update -q as 0; apt-get install -y --no-install-recommends bison as 0|Installing the missing build packages: bison"
  "sudo without a password installs bison||-|1000|free|cmake ninja cc c++ apt-get|0|apt-get update -q as 0; apt-get install -y --no-install-recommends bison as 0|Installing the missing build packages: bison"
  "sudo with a password names bison||-|1000|password|cmake ninja cc c++ apt-get|1||Missing build packages: bison; install them with: sudo apt-get install -y --no-install-recommends bison"
  "no sudo names every missing package|--tests|-|1000|none|cc apt-get|1||Missing build packages: bison cmake ninja-build g++ libgtest-dev; install them with: sudo apt-get install -y --no-install-recommends bison cmake ninja-build g++ libgtest-dev"
  "tests need GoogleTest|--tests|-|0|none|bison cmake ninja cc c++ apt-get|0|apt-get update -q as 0; apt-get install -y --no-install-recommends libgtest-dev as 0|Installing the missing build packages: libgtest-dev"
  "the example needs no GoogleTest||-|1000|none|bison cmake ninja cc c++ apt-get|0||"
  "CC and CXX choose clang|--tests|clang|0|none|bison cmake ninja cc c++ gcc g++ apt-get|0|apt-get update -q as 0; apt-get install -y --no-install-recommends clang libgtest-dev as 0|Installing the missing build packages: clang libgtest-dev"
  "nothing missing||-|0|none|all|0||"
  "no apt-get||-|0|none|cmake ninja cc c++|1||Missing build packages: bison; install them with the system's package manager."
)

failures=0
for row in "${cases[@]}"; do
  IFS='|' read -r name args cc uid sudo present status calls message <<<"$row"
  dir=$work/case
  rm -rf "$dir"
  mkdir -p "$dir/bin"
  bin=$dir/bin
  [ "$present" = all ] && present="bison cmake ninja cc c++ gtest apt-get"
  for tool in $present; do
    case $tool in
      gtest) cp "$store/have-gtest" "$bin/" ;;
      apt-get) ;;
      *) cp "$store/$tool" "$bin/" ;;
    esac
  done
  printf '#!/bin/sh\n[ -n "${AS_ROOT:-}" ] && echo 0 || echo %s\n' "$uid" > "$bin/id"
  case $sudo in
    free) printf '#!/bin/sh\n[ "$1" = -n ] || exit 1\nshift\nAS_ROOT=1 "$@"\n' > "$bin/sudo" ;;
    password) printf '#!/bin/sh\necho "a password is required" >&2\nexit 1\n' > "$bin/sudo" ;;
  esac
  if [[ " $present " == *" apt-get "* ]]; then
    cat > "$bin/apt-get" <<STUB
#!/bin/sh
echo "apt-get \$* as \$("$bin/id" -u)" >> "$dir/calls"
[ "\$1" = install ] || exit 0
for p; do
  case \$p in
    ninja-build) /bin/cp "$store/ninja" "$bin/" ;;
    gcc) /bin/cp "$store/cc" "$store/gcc" "$bin/" ;;
    g++) /bin/cp "$store/c++" "$store/g++" "$bin/" ;;
    clang) /bin/cp "$store/clang" "$store/clang++" "$bin/" ;;
    libgtest-dev) /bin/cp "$store/have-gtest" "$bin/" ;;
    bison|cmake) /bin/cp "$store/\$p" "$bin/" ;;
  esac
done
STUB
  fi
  chmod +x "$bin"/*
  : > "$dir/calls"

  env_cc=()
  [ "$cc" != - ] && env_cc=(CC="$cc" CXX="$cc++")
  env -i PATH="$bin" "${env_cc[@]}" /bin/bash "$setup" $args > "$dir/out" 2> "$dir/err"
  got_status=$?

  got_calls=$(sed ':a;N;$!ba;s/\n/; /g' "$dir/calls")
  got_message=$(sed ':a;N;$!ba;s/\n/; /g' "$dir/err")
  for check in "status|$status|$got_status" "apt-get calls|$calls|$got_calls" "message|$message|$got_message"; do
    IFS='|' read -r what want got <<<"$check"
    if [ "$want" != "$got" ]; then
      printf '%s: %s\n  expected: %s\n  got:      %s\n' "$name" "$what" "$want" "$got"
      failures=$((failures + 1))
    fi
  done
done
[ $failures -eq 0 ]
