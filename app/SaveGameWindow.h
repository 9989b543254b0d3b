#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/FileWindow.h"

class wxBookCtrlEvent;
class wxFileName;
class SaveGameFile;
class CompanyListPage;
class GeneralPage;
class ObjDataPage;
struct SelectionItem;

// The file dialogs' filter for saved games.
constexpr char SaveGameWildcard[] = "Save games (*.SV5)|*.sv5;*.SV5";

// The window of one open saved game. It owns the file it read; the notebook's
// pages work on that file's chunks.
class SaveGameWindow : public FileWindow {
public:
    // Reads the saved game and builds its window, not yet shown. Null when the
    // reader refused the file; it has told the user why.
    static SaveGameWindow* Open(MainFrame* parent, const wxFileName& file);
    ~SaveGameWindow() override;

    // Writes the saved game back to the path it was read from. The first save
    // keeps the file as it was read as its .BAK; later ones replace only the
    // file. With nothing changed since the last save it writes nothing.
    bool Save() override;
    // Asks for a new .SV5 name and saves there as Save does; on success the
    // window's title and path become the new name.
    bool SaveAs() override;
    // The same once the name is chosen.
    bool SaveAs(const wxString& path);

    SaveGameFile& GetFile() { return *m_file; }
    const wxString& GetPath() const { return m_path; }
    CompanyListPage* GetCompanyPage() const { return m_companyPage; }
    ObjDataPage* GetObjDataPage() const { return m_objDataPage; }
    GeneralPage* GetGeneralPage() const { return m_generalPage; }
    // The catalogue gained objects: the save is matched to them again and
    // its pages show it.
    void ShowCatalogueGrown();
    // Turns to the "ObjData" page showing the objects the game directory
    // lacks, if there are any.
    void ShowLackedObjects();

    // File/"Take objects from another saved game...": asks for a .SV5 and
    // takes its objects in as TakeObjectsFrom does.
    void TakeObjects();
    // Reads the other saved game (never writing it), shows what taking its
    // selection would do and does it as one edit on OK. False when nothing
    // changed: cancelled, refused (the user was told why) or nothing to do.
    bool TakeObjectsFrom(const wxString& otherPath);
    // File/"Export the selection...": asks for a name and writes the list.
    void ExportSelection();
    // Writes the saved game's selection as a list; false when refused, said.
    bool ExportSelectionTo(const wxString& listPath);
    // File/"Import a selection...": asks for a list and takes it in.
    void ImportSelection();
    // Reads a list and takes it in as TakeObjectsFrom does; a refused list
    // is one message naming it.
    bool ImportSelectionFrom(const wxString& listPath);

private:
    // What the window last knew of its file on disk, to tell whether anything
    // else wrote it since.
    struct DiskStamp {
        bool known = false;
        uintmax_t size = 0;
        int64_t modified = 0;  // nanoseconds, on the file system's clock
        bool operator==(const DiskStamp& other) const
        {
            return known == other.known && size == other.size && modified == other.modified;
        }
    };
    static DiskStamp StampOf(const wxString& path);

    SaveGameWindow(MainFrame* parent, const wxString& path, std::unique_ptr<SaveGameFile> file);
    void AddGeneralPage();
    void AddObjDataPage();
    void AddCompaniesPage();
    void OnPageChanged(wxBookCtrlEvent& event);
    // The "General" page tells whether the game can load the save as it now stands.
    void OnEdited() override;
    // Asks, when carried objects lack objects they require that the game
    // directory has, whether to add them, and adds them on Yes. False on Cancel.
    bool OfferLackingObjects();
    // Asks before replacing a file that something else wrote since the
    // window read or last wrote it. False when the answer is No.
    bool ConfirmReplace();
    // Shows the preview of taking wanted in and applies it on OK.
    bool PreviewAndApply(std::vector<SelectionItem> wanted, const wxString& title, std::vector<wxString> unread);
    // Writes to m_path whether or not anything changed.
    bool Write();
    // The file as read needs the save to mend it (its checksum, bytes after it).
    bool NeedsMending() const;

    std::unique_ptr<SaveGameFile> m_file;
    wxString m_path;
    DiskStamp m_stamp;            // of m_path as read or last written
    bool m_written = false;       // this window has written m_path, after keeping its .BAK
    wxString m_lackingNoted;      // what the log was last told lacks required objects
    CompanyListPage* m_companyPage = nullptr;  // a page of the notebook
    ObjDataPage* m_objDataPage = nullptr;      // a page of the notebook
    GeneralPage* m_generalPage = nullptr;      // a page of the notebook

    wxDECLARE_EVENT_TABLE();
};
