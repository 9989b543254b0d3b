#pragma once

#include <wx/defs.h>
#include <wx/frame.h>

#include "objects/ObjectCatalogue.h"
#include "pages/ObjectFilter.h"

class wxCloseEvent;
class wxCommandEvent;
class wxIdleEvent;
class wxMenu;
class wxMenuBar;
class FileWindow;

// File menu commands: the toolkit's standard identifiers, so each platform
// gives them its own keys, and the file windows answer the same keys.
enum MenuCommand {
    OpenCommand = wxID_OPEN,
    SaveCommand = wxID_SAVE,
    SaveAsCommand = wxID_SAVEAS,
    CloseCommand = wxID_CLOSE,
    ExitCommand = wxID_EXIT,
    GameDirectoryCommand = wxID_HIGHEST + 1,
    TakeObjectsCommand,
    ExportSelectionCommand,
    ImportSelectionCommand
};

// The program's only permanent window: a strip across the top of the screen
// with the File menu. It lists the open file windows without owning them and
// saves the one activated last. It keeps the catalogue of the game directory
// that the saved games are read against.
class SaveGameFile;

class MainFrame : public wxFrame {
public:
    explicit MainFrame(ObjectCatalogue catalogue = ObjectCatalogue());
    ~MainFrame() override;

    void FileWindowActivated(FileWindow* window);
    void FileWindowClosed(FileWindow* window);

    // Opens the file as the open dialog would with that filter chosen: a
    // saved game gets a window of its own; other types are refused with a
    // message. Returns the new window, or null.
    FileWindow* OpenFile(const wxString& path, int filterIndex);

    FileWindow* GetCurrent() const { return m_current; }
    const wxWindowList& GetFileWindows() const { return m_windows; }
    const ObjectCatalogue& GetCatalogue() const { return m_catalogue; }
    // The filters of every window's "ObjData" page.
    SharedObjectFilter& GetObjectFilter() { return m_objectFilter; }
    // Writes the objects a saved game brings packed that the game directory
    // lacks into its ObjData, reads them into the catalogue and matches every
    // open saved game again. Errors are told to the user; false when one was.
    bool InstallPackedObjects(const SaveGameFile& file);

private:
    void OnOpen(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnSaveAs(wxCommandEvent& event);
    void OnCloseFile(wxCommandEvent& event);
    void OnGameDirectory(wxCommandEvent& event);
    // The selection commands: the current window's, when it shows a saved game.
    void OnSelectionCommand(wxCommandEvent& event);
    // Enables the commands that need a current file window.
    void EnableFileCommands(bool enable);
    void OnExit(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnIdle(wxIdleEvent& event);
    // Reads the catalogue of the stored game directory if a change of it
    // waits and no window is left that could refer to the old catalogue.
    void ReadChangedCatalogue();

    FileWindow* m_current = nullptr;
    wxMenuBar* m_menuBar = nullptr;
    wxMenu* m_fileMenu = nullptr;
    wxWindowList m_windows;  // least recently activated first; not owned
    ObjectCatalogue m_catalogue;
    SharedObjectFilter m_objectFilter;
    // The game directory has changed since the catalogue was read.
    bool m_catalogueStale = false;

    wxDECLARE_EVENT_TABLE();
};
