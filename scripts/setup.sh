#!/usr/bin/env bash
# Installs everything needed to build, run and test trov on a fresh Debian machine.
# Safe to run more than once.
set -euo pipefail
pkgs=(cmake g++ make ccache libgtest-dev libgmock-dev libbenchmark-dev libopenblas-dev libgomp1 nlohmann-json3-dev libsuitesparse-dev python3-numpy python3-scipy python3-sympy strace e2fsprogs)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
fi
