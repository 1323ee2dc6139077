#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Idempotent and non-interactive: packages already present are skipped.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  libwxgtk3.2-dev libwxgtk-webview3.2-dev
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-server firebird3.0-utils
  libpugixml-dev zlib1g-dev libsodium-dev libssl-dev libcurl4-openssl-dev libsqlite3-dev libzip-dev libcups2-dev libcairo2-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth x11-utils xdotool imagemagick fonts-dejavu-core
  tango-icon-theme  # the build copies the program's icons from this public-domain theme
  locales
  cups printer-driver-cups-pdf glabels poppler-utils  # label printing and its tests
  # exports and mail merge: workbooks written with libxlsxwriter; the tests read
  # workbooks and documents back with an office suite and send mail to a local server
  libxlsxwriter-dev libreoffice-calc-nogui libreoffice-writer-nogui python3-aiosmtpd
  liblua5.4-dev  # import formulas run in an embedded, sandboxed interpreter
  sane-utils  # scanimage lists the scanners for the settings' scanner choice
  shared-mime-info  # the descriptions of file types given to filed documents
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "These packages are missing and installing them needs root: ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt_get() { apt-get -o DPkg::Lock::Timeout=600 -y -q "$@"; }

# The server package asks for a SYSDBA password; give it the one the test
# server uses so the install never stops at a prompt.
sysdba_pw="${TESSIVO_SYSDBA_PASSWORD:-masterkey}"
echo "firebird3.0-server shared/firebird/sysdba_password/first_install password ${sysdba_pw}" | debconf-set-selections
echo "firebird3.0-server shared/firebird/enabled boolean false" | debconf-set-selections || true

echo "Installing: ${missing[*]}"
apt_get update >/dev/null
# ISC_USER/ISC_PASSWORD in the environment keep the server package from
# initialising its security database.
env -u ISC_USER -u ISC_PASSWORD apt-get -o DPkg::Lock::Timeout=600 -y -q \
  install --no-install-recommends "${missing[@]}"
