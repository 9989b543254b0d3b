#!/usr/bin/env bash
# scripts/check-includes.sh names every broken include line, and passes
# what the rules allow: pages include the core, app includes pages, the saved
# game includes the objects, the objects include the ground.
#   CheckIncludesTest.sh SCRIPT
set -uo pipefail

script=$1
tree=$(mktemp -d /tmp/kestrin-includes-XXXXXX)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/pages" "$tree/format" "$tree/objects" "$tree/app"

printf '#include "format/SaveGameFile.h"\n#include <wx/panel.h>\n' >"$tree/pages/Page.cpp"
printf '#include "objects/ObjectCatalogue.h"\n#include "format/Block.h"\n' >"$tree/format/SaveGameFile.h"
printf '#include "format/ByteReader.h"\n#include "format/FileOps.h"\n' >"$tree/objects/ObjDataFile.cpp"
printf '#include "format/ChunkCodec.h"\n' >"$tree/format/Block.h"
printf '#include "pages/Page.h"\n' >"$tree/app/Window.h"
if ! bash "$script" "$tree" >"$tree/clean.log"; then
    cat "$tree/clean.log"
    echo "FAILED: a tree that keeps the rules was refused"
    exit 1
fi

printf '#include "app/SaveGameWindow.h"\n' >"$tree/pages/Page.h"
printf '  #  include <app/FileWindow.h>\n' >"$tree/pages/Other.cpp"
printf '#include "pages/GeneralPage.h"\n' >"$tree/format/Chunk.h"
printf '#include "app/MainFrame.h"\n' >"$tree/objects/Thing.h"
printf '#include "format/ObjDataListBlock.h"\n' >"$tree/objects/Required.cpp"
printf '#include "objects/ObjectClass.h"\n' >"$tree/format/ByteReader.h"
printf '#include "pages/Page.h"\n' >"$tree/format/Chunk.cpp"
if bash "$script" "$tree" >"$tree/broken.log"; then
    echo "FAILED: broken include lines passed"
    exit 1
fi
for wanted in pages/Page.h:1: pages/Other.cpp:1: format/Chunk.h:1: objects/Thing.h:1: objects/Required.cpp:1: \
    format/ByteReader.h:1: format/Chunk.cpp:1:; do
    grep -q "^$wanted" "$tree/broken.log" || {
        cat "$tree/broken.log"
        echo "FAILED: $wanted was not named"
        exit 1
    }
done
echo "passed"
