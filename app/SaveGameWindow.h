#pragma once

#include <memory>

#include "app/FileWindow.h"

class wxBookCtrlEvent;
class wxFileName;
class SaveGameFile;

// The window of one open saved game. It owns the file it read; the notebook's
// pages work on that file's chunks.
class SaveGameWindow : public FileWindow {
public:
    // Reads the saved game and builds its window, not yet shown. Null when the
    // reader refused the file; it has told the user why.
    static SaveGameWindow* Open(MainFrame* parent, const wxFileName& file);
    ~SaveGameWindow() override;

    // Writes the saved game back to the path it was read from.
    bool Save() override;
    // Asks for a new .SV5 name and saves there as Save does; on success the
    // window's title and path become the new name.
    bool SaveAs() override;
    // The same once the name is chosen.
    bool SaveAs(const wxString& path);

    SaveGameFile& GetFile() { return *m_file; }
    const wxString& GetPath() const { return m_path; }

private:
    SaveGameWindow(MainFrame* parent, const wxString& path, std::unique_ptr<SaveGameFile> file);
    void AddGeneralPage();
    void AddObjDataPage();
    void OnPageChanged(wxBookCtrlEvent& event);

    std::unique_ptr<SaveGameFile> m_file;
    wxString m_path;

    wxDECLARE_EVENT_TABLE();
};
