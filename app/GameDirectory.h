#pragma once

#include <wx/string.h>

class wxWindow;

// Asks for the game's installation directory and stores it under GameDirectoryKey,
// but only a directory with an "ObjData" subdirectory: one without is said
// so, and the question comes again. False when the user cancelled; nothing
// is stored then.
bool ChooseGameDirectory(wxWindow* parent, const wxString& defaultPath);

// Whether path is a directory with an "ObjData" subdirectory, as the game's is.
bool HoldsObjData(const wxString& path);
