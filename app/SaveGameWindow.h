#pragma once

#include <memory>

#include "app/FileWindow.h"

class wxBookCtrlEvent;
class wxFileName;
class SaveGameFile;
class CompanyListPage;
class ObjDataPage;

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
    CompanyListPage* GetCompanyPage() const { return m_companyPage; }

private:
    SaveGameWindow(MainFrame* parent, const wxString& path, std::unique_ptr<SaveGameFile> file);
    void AddGeneralPage();
    void AddObjDataPage();
    void AddCompaniesPage();
    void OnPageChanged(wxBookCtrlEvent& event);
    // Asks, when carried objects lack objects they require, whether to add
    // those the game directory has, and adds them on Yes. False on Cancel.
    bool OfferLackingObjects();

    std::unique_ptr<SaveGameFile> m_file;
    wxString m_path;
    CompanyListPage* m_companyPage = nullptr;  // a page of the notebook
    ObjDataPage* m_objDataPage = nullptr;      // a page of the notebook

    wxDECLARE_EVENT_TABLE();
};
