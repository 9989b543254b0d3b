#pragma once

#include <wx/string.h>

class wxFile;

// Opens path for reading only if it names a regular file (links followed).
// A folder, a named pipe, a device or a socket is refused before it is
// opened: opening a pipe waits for a writer that never comes, and opening a
// device can have effects of its own. On failure, problem says why in a few
// words ("it is a named pipe, not a file").
bool OpenRegularFile(const wxString& path, wxFile& file, wxString& problem);
