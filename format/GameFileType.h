#pragma once

#include <cstdint>

#include <wx/string.h>

// The file type that the header chunk of the game's chunked files holds
// (its first byte). Kestrin edits saved games only.
enum class GameFileType : uint8_t { SavedGame = 0, Scenario = 1, Objects = 2, Landscape = 3 };

// "saved game", "scenario", "objects", "landscape"; empty for a number the
// game does not use. The one table of these names, for the tool and the editor.
wxString GameFileTypeName(unsigned type);
