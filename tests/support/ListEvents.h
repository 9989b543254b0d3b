#pragma once

#include <wx/choice.h>
#include <wx/listbox.h>

// Selects a line of a list box or a choice and sends the event of type a
// user's click would.
template <class Control>
void ChooseLine(Control* control, wxEventType type, int line)
{
    control->SetSelection(line);
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    event.SetInt(line);
    control->GetEventHandler()->ProcessEvent(event);
}

inline void ChooseListLine(wxListBox* list, int line)
{
    ChooseLine(list, wxEVT_LISTBOX, line);
}

inline void ChooseChoiceLine(wxChoice* choice, int line)
{
    ChooseLine(choice, wxEVT_CHOICE, line);
}
