#pragma once

#include <wx/string.h>

#include "support/ChunkEncoders.h"

// The saved game at path with its world spread over a map of a real game's
// size, 384 x 384 tiles, so that the file is as large as a real save (1.8 to
// 2.5 MB, decoding to 6.3 MB): every tile has ground like the save's first
// surface element, at the height of rolling hills, and every sixth tile one
// of the save's other tile elements in turn, so the map uses the objects the
// save's own world uses. Everything else is kept: the save details, packed
// objects, object table and game state. Empty when the save cannot be read.
Bytes WithRealSizeWorld(const wxString& path);
