#!/usr/bin/env bash
# Refreshes the translation catalogues (translations/ZEVIKadrel_<code>.ts) from the
# sources: new texts come in as unfinished entries, texts no longer in the sources go.
# Translate the new entries (Qt Linguist, or by hand in the XML), then build: the
# "translations" test fails while any entry is unfinished.
# Usage: scripts/update-translations.sh [lupdate]
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate="${1:-$(command -v lupdate || echo /usr/lib/qt5/bin/lupdate)}"
# Keep in step with tests/translations/check_translations.py.
folders=(app core telemetry devicelink shell views maps devicetools transmitter resources)
for code in cs de fr; do
  "$lupdate" -silent -no-obsolete -locations none -source-language en -target-language "$code" \
    -extensions cpp,h,ui,qml,js "${folders[@]}" -ts "translations/ZEVIKadrel_$code.ts"
done
echo "Refreshed: $(ls translations/*.ts | tr '\n' ' ')"
