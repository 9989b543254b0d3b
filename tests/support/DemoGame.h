#pragma once

#include <wx/string.h>

// Makes gameDir look like an installed copy of the game for people who have
// none: gameDir/ObjData with object data files (freely licensed real ones and
// generated ones) and gameDir/Saves/DEMO.SV5, a saved game that uses some of
// them and that the game can load. Returns what went wrong, or nothing.
wxString WriteDemoGame(const wxString& gameDir);
