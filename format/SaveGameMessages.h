#pragma once

// How the saved game's reading and writing word their messages.
#include <wx/filename.h>
#include <wx/string.h>

// A file as messages name it: its name without the folder.
inline wxString NameOf(const wxString& path)
{
    return wxFileName(path).GetFullName();
}

// A reason that ends a message, with one closing mark: the codec's
// "Invalid compression-type 4 found!" brings its own.
inline wxString AsSentence(const wxString& reason)
{
    return reason.EndsWith("!") || reason.EndsWith(".") ? reason : reason + ".";
}
