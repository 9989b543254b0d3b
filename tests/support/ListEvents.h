#pragma once

#include <wx/listbox.h>

// Selects a line of a list box and sends the event a user's click would.
inline void ChooseListLine(wxListBox* list, int line)
{
    list->SetSelection(line);
    wxCommandEvent event(wxEVT_LISTBOX, list->GetId());
    event.SetEventObject(list);
    event.SetInt(line);
    list->GetEventHandler()->ProcessEvent(event);
}
