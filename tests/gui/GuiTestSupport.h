#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "app/FileWindow.h"
#include "support/ListEvents.h"
#include "support/TestFiles.h"

class LocoCheckListBox;
class MainFrame;
class ObjectCatalogue;
class SaveGameWindow;
class wxFrame;

// A file window without a file, whose saves the test counts and may make fail.
class CountingWindow : public FileWindow {
public:
    CountingWindow(MainFrame* owner, const wxString& title, bool saveWorks = true)
        : FileWindow(owner, title), m_saveWorks(saveWorks) {}
    bool Save() override
    {
        ++saves;
        return m_saveWorks && FileWindow::Save();
    }
    int saves = 0;

private:
    bool m_saveWorks;
};

// Every test that starts the program or opens its windows: HOME and the
// working directory are temporary directories (the configuration store is
// $HOME/.Kestrin; objcache.xml is written into the working directory, the
// catalogue kept between starts into $HOME/.cache/kestrin), and every window
// left over is destroyed afterwards.
class AppTest : public testing::Test {
protected:
    AppTest();
    ~AppTest() override;

    // Stores locodir the way the program does, before it starts.
    void StoreGameDirectory(const wxString& path);
    // The stored locodir, read afresh from the store's file.
    wxString StoredGameDirectory() const;
    // A directory that looks like an installed game: it has ObjData.
    wxString MakeGameDirectory(const wxString& name) const;

    const TempDir& Home() const { return m_home; }
    const TempDir& Work() const { return m_work; }

private:
    TempDir m_home;
    TempDir m_work;
    wxString m_oldHome;
    wxString m_oldCacheHome;
    bool m_hadCacheHome = false;
    wxString m_oldCwd;
};

// A saved game opened in a window of its own as File/Open opens it, read
// against a catalogue of the test's own, which the main frame keeps.
// AppTest's clean-up closes the windows.
class SaveWindowTest : public AppTest {
protected:
    // Shows the main frame with this catalogue, before anything is opened.
    void StartWith(ObjectCatalogue catalogue);
    // Opens the file at path as File/Open does, gives its window this place,
    // activates it and waits until it is on the screen at that size. A file
    // that opens no window fails the test.
    void OpenSave(const wxString& path, const wxRect& place);
    // Selects the window's notebook page of that caption, as a click on its
    // tab does; null when there is no such page of that type.
    template <class Page>
    Page* ShowPage(const wxString& caption)
    {
        return dynamic_cast<Page*>(SelectPage(caption));
    }
    const ObjectCatalogue& Catalogue() const;

    MainFrame* frame = nullptr;
    SaveGameWindow* window = nullptr;
    wxString path;

private:
    wxWindow* SelectPage(const wxString& caption);
};

// Lets wx delete what was scheduled for deletion (closed windows).
void DeletePendingWindows();
// The top-level windows that are not being deleted, of type T.
template <class T>
std::vector<T*> LiveWindows()
{
    std::vector<T*> found;
    for (wxWindow* window : wxTopLevelWindows)
        if (T* t = dynamic_cast<T*>(window); t && !t->IsBeingDeleted() && !wxPendingDelete.Member(t))
            found.push_back(t);
    return found;
}
// Two presses on one window, however close in time, stay two plain clicks
// instead of becoming a double click, which adds an event of its own.
void NoDoubleClicks();
// Sends the window the activation its window manager would send.
void Activate(wxWindow* window);
// Chooses a File menu command of the main frame.
void ChooseCommand(wxFrame* frame, int command);
// The pixels of a rectangle of the screen as the display has them now.
wxImage GrabScreen(const wxRect& rect);
// Waits for a condition while the events flow, up to 20 seconds; false when
// it never came.
bool WaitFor(const std::function<bool()>& done);
// Whether GTK has given a window the size wx gave it. wx moves its windows at
// once and GTK follows when it next lays out; until then the pointer would
// aim at where a control used to be.
bool AllocatedAsSized(wxWindow* window);
// Whether each item of list is checked, in order.
std::vector<bool> CheckStates(const LocoCheckListBox& list);

// The directory dialog answered with a path (or cancelled).
class ExpectDirDialog : public wxExpectModalBase<wxDirDialog, ExpectDirDialog> {
public:
    explicit ExpectDirDialog(const wxString& path, int id = wxID_OK) : m_path(path), m_id(id) {}
    // What the dialog looked like when it was shown.
    struct Seen { wxString message, defaultPath; long style = -1; bool hasParent = true; };
    ExpectDirDialog Recording(Seen* seen) const { ExpectDirDialog e(*this); e.m_seen = seen; return e; }

protected:
    int OnInvoked(wxDirDialog* dialog) const override;

private:
    wxString m_path;
    int m_id;
    Seen* m_seen = nullptr;
};

// A message box answered with id, recording its text, caption and buttons.
class ExpectQuestion : public wxExpectModalBase<wxMessageDialog, ExpectQuestion> {
public:
    struct Seen { wxString message, caption; long style = 0; wxWindow* parent = nullptr; int count = 0; };
    ExpectQuestion(int id, Seen* seen = nullptr) : m_id(id), m_seen(seen) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override;

private:
    int m_id;
    Seen* m_seen;
};

// A file dialog answered with a path chosen in it (or cancelled), recording
// what it offered.
class ExpectFileDialog : public wxExpectModalBase<wxFileDialog, ExpectFileDialog> {
public:
    struct Seen { wxString message, directory, name, wildcard; long style = 0; wxWindow* parent = nullptr; int count = 0; };
    explicit ExpectFileDialog(const wxString& path, int id = wxID_OK, Seen* seen = nullptr)
        : m_path(path), m_id(id), m_seen(seen) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override;

private:
    wxString m_path;
    int m_id;
    Seen* m_seen;
};
