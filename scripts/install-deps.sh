#!/usr/bin/env bash
# Installs the Debian packages the build, the private database and the tests need.
# Does nothing when everything is already there.
set -euo pipefail
PACKAGES=(
  build-essential cmake pkg-config git
  libmicrohttpd-dev libsodium-dev libgdk-pixbuf-2.0-dev libcpp-httplib-dev libmariadb-dev mariadb-server mariadb-client
  libcairo2-dev libpango1.0-dev libfontconfig-dev fonts-liberation2 fonts-dejavu-core
  liborcus-dev libixion-dev libboost-dev libxlsxwriter-dev libzip-dev libpugixml-dev nlohmann-json3-dev
  libssl-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  poppler-utils qpdf chromium
  nginx openssl curl
)
# Node.js may come from elsewhere with its own npm; take Debian's only when neither is there.
command -v npm >/dev/null || PACKAGES+=(nodejs npm)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The system-wide server that the package may have started is never used.
if command -v systemctl >/dev/null && systemctl is-active --quiet mariadb 2>/dev/null; then
  systemctl stop mariadb || true
  systemctl disable mariadb >/dev/null 2>&1 || true
fi
