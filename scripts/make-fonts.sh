#!/usr/bin/env bash
# Makes the program's own fonts (resources/fonts) from Debian's
# fonts-liberation2: the same glyphs and metrics under names of the
# program's own. The font licence reserves the original name for the
# original files, and a name no computer has otherwise is what lets the
# program (and a look at a PDF's fonts) tell its fonts from the machine's.
# Needs python3-fonttools; run once by hand, the results are kept in the
# repository.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get download fonts-liberation2 >/dev/null && dpkg -x fonts-liberation2_*.deb x)
src=$(dirname "$(find "$work/x" -name LiberationSans-Regular.ttf)")
version=$(dpkg-deb -f "$work"/fonts-liberation2_*.deb Version)
/usr/bin/python3 - "$src" resources/fonts "$version" <<'PY'
import sys
from fontTools.ttLib import TTFont

src, out, version = sys.argv[1:4]
# original file, new family, style, original family
fonts = [
    ("LiberationSans-Regular", "Fennowick Sans", "Regular", "Liberation Sans"),
    ("LiberationSans-Bold", "Fennowick Sans", "Bold", "Liberation Sans"),
    ("LiberationMono-Regular", "Fennowick Mono", "Regular", "Liberation Mono"),
]
for original, family, style, was in fonts:
    font = TTFont(f"{src}/{original}.ttf")
    name = font["name"]
    full = family if style == "Regular" else f"{family} {style}"
    postscript = family.replace(" ", "") + ("" if style == "Regular" else "-" + style)
    # Only the names change: the trademark notice was about the old one.
    name.names = [n for n in name.names if n.nameID != 7]
    for record in list(name.names):
        if record.nameID in (1, 3, 4, 6, 10, 16, 17):
            name.removeNames(nameID=record.nameID)
    name.setName(family, 1, 3, 1, 0x409)
    name.setName(full, 4, 3, 1, 0x409)
    name.setName(f"Fennowick 1095 - {full}", 3, 3, 1, 0x409)
    name.setName(postscript, 6, 3, 1, 0x409)
    name.setName(f"{was} {version} (Debian fonts-liberation2) renamed; glyphs and metrics unchanged.",
                 10, 3, 1, 0x409)
    for record in list(name.names):
        if record.platformID != 3:
            name.names.remove(record)
    font.save(f"{out}/{postscript}.ttf")
    print(f"{out}/{postscript}.ttf")
PY
