#include "GuiTestSupport.h"

#include <cstdlib>
#include <utility>

#include <dlfcn.h>

#include <wx/app.h>
#include <wx/config.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/notebook.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include "app/FileType.h"
#include "app/MainFrame.h"
#include "app/SaveGameWindow.h"
#include "format/Progress.h"
#include "objects/ObjectCatalogue.h"
#include "pages/LocoCheckListBox.h"

AppTest::AppTest()
{
    wxGetEnv("HOME", &m_oldHome);
    wxSetEnv("HOME", m_home.Path());
    // The catalogue kept between starts goes there too, whatever the user's environment says.
    m_hadCacheHome = wxGetEnv("XDG_CACHE_HOME", &m_oldCacheHome);
    wxSetEnv("XDG_CACHE_HOME", m_home.File(".cache"));
    m_oldCwd = wxGetCwd();
    wxSetWorkingDirectory(m_work.Path());
}

AppTest::~AppTest()
{
    for (wxWindow* window : LiveWindows<wxWindow>())
        window->Destroy();
    DeletePendingWindows();
    delete wxConfigBase::Set(nullptr);
    SetProgressFactory(ProgressFactory());
    wxSetWorkingDirectory(m_oldCwd);
    wxSetEnv("HOME", m_oldHome);
    if (m_hadCacheHome)
        wxSetEnv("XDG_CACHE_HOME", m_oldCacheHome);
    else
        wxUnsetEnv("XDG_CACHE_HOME");
}

void AppTest::StoreGameDirectory(const wxString& path)
{
    wxConfig config("Kestrin", wxString(), wxString(), wxString(), wxCONFIG_USE_LOCAL_FILE);
    config.Write("locodir", path);
}

wxString AppTest::StoredGameDirectory() const
{
    wxConfig config("Kestrin", wxString(), wxString(), wxString(), wxCONFIG_USE_LOCAL_FILE);
    return config.Read("locodir", wxString());
}

wxString AppTest::MakeGameDirectory(const wxString& name) const
{
    const wxString game = m_work.File(name);
    wxFileName::Mkdir(game + "/ObjData", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return game;
}

void SaveWindowTest::StartWith(ObjectCatalogue catalogue)
{
    frame = new MainFrame(std::move(catalogue));
    frame->Show();
}

void SaveWindowTest::OpenSave(const wxString& file, const wxRect& place)
{
    path = file;
    window = dynamic_cast<SaveGameWindow*>(frame->OpenFile(path, SaveGamesFilter));
    ASSERT_NE(window, nullptr) << path;
    window->SetSize(place);
    Activate(window);
    ASSERT_TRUE(WaitFor([&] { return window->IsShownOnScreen() && window->GetSize() == place.GetSize(); }));
}

wxWindow* SaveWindowTest::SelectPage(const wxString& caption)
{
    wxNotebook* notebook = window->GetNotebook();
    for (size_t i = 0; i < notebook->GetPageCount(); ++i) {
        if (notebook->GetPageText(i) == caption) {
            notebook->SetSelection(i);
            return notebook->GetPage(i);
        }
    }
    return nullptr;
}

const ObjectCatalogue& SaveWindowTest::Catalogue() const
{
    return frame->GetCatalogue();
}

void DeletePendingWindows()
{
    wxTheApp->ProcessIdle();
}

// The time has no wx face. GTK's settings hand it to the display when they
// are made, at the first window, and whenever it changes, so it is set there;
// set on the display before the first window, it would be overwritten.
void NoDoubleClicks()
{
    using GetSettings = void* (*)();
    using SetProperty = void (*)(void*, const char*, ...);
    const auto settings = reinterpret_cast<GetSettings>(dlsym(RTLD_DEFAULT, "gtk_settings_get_default"));
    const auto set = reinterpret_cast<SetProperty>(dlsym(RTLD_DEFAULT, "g_object_set"));
    if (settings && set && settings())
        set(settings(), "gtk-double-click-time", 0, nullptr);
}

void Activate(wxWindow* window)
{
    wxActivateEvent event(wxEVT_ACTIVATE, true, window->GetId());
    event.SetEventObject(window);
    window->HandleWindowEvent(event);
}

void ChooseCommand(wxFrame* frame, int command)
{
    wxCommandEvent event(wxEVT_MENU, command);
    event.SetEventObject(frame);
    frame->HandleWindowEvent(event);
}

int ExpectDirDialog::OnInvoked(wxDirDialog* dialog) const
{
    if (m_seen) {
        m_seen->message = dialog->GetMessage();
        m_seen->defaultPath = dialog->GetPath();
        m_seen->style = dialog->GetWindowStyleFlag();
        m_seen->hasParent = dialog->GetParent() != nullptr;
    }
    // GTK's dialog takes its answer from the chooser when the user accepts;
    // the base keeps the path that GetPath then returns.
    dialog->wxDirDialogBase::SetPath(m_path);
    return m_id;
}

int ExpectQuestion::OnInvoked(wxMessageDialog* dialog) const
{
    if (m_seen) {
        m_seen->message = dialog->GetMessage();
        m_seen->caption = dialog->GetCaption();
        m_seen->style = dialog->GetMessageDialogStyle();
        m_seen->parent = dialog->GetParent();
        ++m_seen->count;
    }
    return m_id;
}

int ExpectFileDialog::OnInvoked(wxFileDialog* dialog) const
{
    if (m_seen) {
        m_seen->message = dialog->GetMessage();
        // GTK's chooser reports its folder and name only once shown; the base keeps what it was given.
        m_seen->directory = dialog->wxFileDialogBase::GetDirectory();
        m_seen->name = dialog->wxFileDialogBase::GetFilename();
        m_seen->wildcard = dialog->GetWildcard();
        m_seen->style = dialog->GetWindowStyleFlag();
        m_seen->parent = dialog->GetParent();
        ++m_seen->count;
    }
    if (m_id != wxID_OK)
        return m_id;
    // GTK's dialog answers GetPath from its chooser, which takes a path set
    // on it once it has looked at the folder: let it run until then.
    dialog->SetPath(m_path);
    const wxStopWatch waited;
    while (dialog->GetPath() != m_path && waited.Time() < 10000) {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    EXPECT_EQ(dialog->GetPath(), m_path) << "the file dialog did not take the path";
    return m_id;
}

// The pixels of a rectangle of the screen as the display has them now. wx's
// screen DC cannot serve: on GTK 3 it answers from what it read first.
wxImage GrabScreen(const wxRect& rect)
{
    using RootWindow = void* (*)();
    using FromWindow = void* (*)(void*, int, int, int, int);
    using Pixels = unsigned char* (*)(const void*);
    using Number = int (*)(const void*);
    using Unref = void (*)(void*);
    const auto root = reinterpret_cast<RootWindow>(dlsym(RTLD_DEFAULT, "gdk_get_default_root_window"));
    const auto grab = reinterpret_cast<FromWindow>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_from_window"));
    const auto pixels = reinterpret_cast<Pixels>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_pixels"));
    const auto stride = reinterpret_cast<Number>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_rowstride"));
    const auto channels = reinterpret_cast<Number>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_n_channels"));
    const auto unref = reinterpret_cast<Unref>(dlsym(RTLD_DEFAULT, "g_object_unref"));
    if (!root || !grab || !pixels || !stride || !channels || !unref)
        return wxImage();
    void* pixbuf = grab(root(), rect.x, rect.y, rect.width, rect.height);
    if (!pixbuf)
        return wxImage();
    wxImage image(rect.width, rect.height, false);
    const unsigned char* data = pixels(pixbuf);
    for (int y = 0; y < rect.height; ++y)
        for (int x = 0; x < rect.width; ++x) {
            const unsigned char* p = data + y * stride(pixbuf) + x * channels(pixbuf);
            image.SetRGB(x, y, p[0], p[1], p[2]);
        }
    unref(pixbuf);
    return image;
}

bool WaitFor(const std::function<bool()>& done)
{
    wxStopWatch watch;
    while (!done()) {
        if (watch.Time() > 20000)
            return false;
        wxYield();
        wxMilliSleep(1);
    }
    return true;
}

bool AllocatedAsSized(wxWindow* window)
{
    struct Allocation { int x, y, width, height; };
    using GetAllocation = void (*)(void*, Allocation*);
    const auto get = reinterpret_cast<GetAllocation>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocation"));
    if (!get)
        return true;
    Allocation allocation{};
    get(window->GetHandle(), &allocation);
    return allocation.width == window->GetSize().x && allocation.height == window->GetSize().y;
}

std::vector<bool> CheckStates(const LocoCheckListBox& list)
{
    std::vector<bool> states;
    for (int i = 0; i < list.GetCount(); ++i)
        states.push_back(list.IsChecked(i));
    return states;
}
