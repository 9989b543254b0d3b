#pragma once

#include <wx/frame.h>

class wxActivateEvent;
class wxCloseEvent;
class wxCommandEvent;
class wxNotebook;
class MainFrame;

// A top-level window for one open file, filled by a notebook. It knows whether
// its file has unsaved changes, asks before losing them, and tells the main
// frame when it becomes active and when it closes.
class FileWindow : public wxFrame {
public:
    // Builds the frame and its notebook; the window is not shown.
    FileWindow(MainFrame* parent, const wxString& title);

    // Writes the file; true when it reached the disk. Only then are the
    // changes counted as saved. The base has no file and always succeeds.
    virtual bool Save();
    // Asks for a new name and saves there; from then on the window belongs
    // to that name. False when cancelled or not written: the window is then
    // as it was. The base has no file and only saves.
    virtual bool SaveAs();

    // Called for every edit of the file's contents (a saved game's window
    // calls it when its file says it changed); pages that show what an edit
    // changes hear of it through OnEdited. The title then bears a "*".
    void SetChanged()
    {
        SetUnsaved(true);
        OnEdited();
    }
    bool IsChanged() const { return m_changed; }

    // The file's name as the window's title shows it, without the "*" of
    // unsaved changes.
    const wxString& GetFileTitle() const { return m_fileTitle; }

    wxNotebook* GetNotebook() const { return m_notebook; }

protected:
    virtual void OnEdited() {}
    // Whether the file has changes that are not saved; the title follows.
    void SetUnsaved(bool unsaved);
    // The window now shows the file of this name.
    void SetFileTitle(const wxString& title);
    wxNotebook* m_notebook;
    MainFrame* m_owner;
    bool m_changed = false;
    bool m_closing = false;  // committed to closing; later activations are ignored
    // A close that cannot be refused is under way: a question asked while
    // saving then offers only Yes and No, and anything but Yes means No.
    bool m_closeForced = false;

private:
    void OnActivate(wxActivateEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnSaveCommand(wxCommandEvent& event);
    void OnSaveAsCommand(wxCommandEvent& event);
    void OnCloseCommand(wxCommandEvent& event);
    void OnOwnerCommand(wxCommandEvent& event);
    void UpdateTitle();

    wxString m_fileTitle;

    wxDECLARE_EVENT_TABLE();
};
