#include "app/SaveGameWindow.h"

#include <cstring>

#include <wx/bitmap.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/statbmp.h>

#include "format/Header2Block.h"
#include "format/SaveGameFile.h"
#include "pages/ObjDataPage.h"

namespace {

// The core keeps pictures as plain RGB bytes; windows want a wxImage.
wxImage ToImage(const RgbImage& picture)
{
    const size_t expected = size_t(picture.width) * picture.height * 3;
    if (picture.width == 0 || picture.height == 0 || picture.rgb.size() != expected)
        return wxImage();
    wxImage image(int(picture.width), int(picture.height), false);
    std::memcpy(image.GetData(), picture.rgb.data(), expected);
    return image;
}

}  // namespace

wxBEGIN_EVENT_TABLE(SaveGameWindow, FileWindow)
    EVT_NOTEBOOK_PAGE_CHANGED(NotebookId, SaveGameWindow::OnPageChanged)
wxEND_EVENT_TABLE()

SaveGameWindow* SaveGameWindow::Open(MainFrame* parent, const wxFileName& file)
{
    const wxString path = file.GetFullPath();
    auto savegame = std::make_unique<SaveGameFile>(path);
    if (!savegame->IsOk())
        return nullptr;
    return new SaveGameWindow(parent, path, std::move(savegame));
}

SaveGameWindow::SaveGameWindow(MainFrame* parent, const wxString& path, std::unique_ptr<SaveGameFile> file)
    : FileWindow(parent, path), m_file(std::move(file)), m_path(path)
{
    AddGeneralPage();
    AddObjDataPage();
}

SaveGameWindow::~SaveGameWindow()
{
    // wx deletes children in the base destructor, after m_file is gone.
    // The pages point into m_file's chunks, so they must go first.
    DestroyChildren();
}

void SaveGameWindow::AddGeneralPage()
{
    wxWindow* page = new wxWindow(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
    // The reader hands over only files whose header holds the whole picture;
    // should that ever fail, the page stays empty rather than show garbage.
    const Header2Block* header = m_file->GetHeader2();
    const wxImage preview = header ? ToImage(header->GetPreviewImage()) : wxImage();
    if (preview.IsOk())
        new wxStaticBitmap(page, wxID_ANY, wxBitmap(preview), wxPoint(0, 0), wxDefaultSize, 0);
    m_notebook->AddPage(page, "General");
}

void SaveGameWindow::AddObjDataPage()
{
    m_notebook->AddPage(new ObjDataPage(this, m_notebook, m_file->GetObjDataList()), "ObjData");
}

bool SaveGameWindow::Save()
{
    if (!m_file->Save(m_path))
        return false;
    m_changed = false;
    return true;
}

bool SaveGameWindow::SaveAs()
{
    const wxFileName current(m_path);
    wxFileDialog dialog(this, "Save file as", current.GetPath(), current.GetFullName(),
                        "Save games (*.SV5)|*.sv5;*.SV5", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    // The game lists only .SV5 files. The dialog asked about replacing the
    // name as typed, so a name that gets the extension here is asked about anew.
    wxFileName chosen(dialog.GetPath());
    if (!chosen.HasExt()) {
        chosen.SetExt("SV5");
        if (chosen.Exists()) {
            wxMessageDialog question(this, "The file " + chosen.GetFullPath() + " exists already, replace it?",
                                     "Kestrin", wxYES_NO);
            if (question.ShowModal() != wxID_YES)
                return false;
        }
    }
    return SaveAs(chosen.GetFullPath());
}

bool SaveGameWindow::SaveAs(const wxString& path)
{
    // Saved just as Save saves, only to the new name, so a file of that name
    // already there is kept as its .BAK. A failure has said why; the window
    // keeps its old name and its changes.
    const wxString previous = m_path;
    m_path = path;
    if (!Save()) {
        m_path = previous;
        return false;
    }
    SetTitle(path);
    return true;
}

void SaveGameWindow::OnPageChanged(wxBookCtrlEvent& event)
{
    // The "Companies" page will refresh its vehicle lists here when it is selected.
    event.Skip();
}
