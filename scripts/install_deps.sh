#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends \
  build-essential cmake ninja-build pkg-config git curl ca-certificates time locales openssl python3 \
  clang-14 clang-format libclang-rt-14-dev \
  libcurl4-openssl-dev libxml2-dev libssl-dev \
  libcpp-httplib-dev nlohmann-json3-dev \
  libgtest-dev libgmock-dev libbenchmark-dev \
  firebird3.0-server-core firebird3.0-server firebird3.0-utils libfbclient2 firebird-dev \
  g++-mingw-w64-i686 wine wine32:i386 xvfb xauth \
  fonts-wine \
  wine32-tools:i386 gcc-multilib libfbclient2:i386 \
  locales
