#pragma once

#include <functional>
#include <memory>

#include <wx/string.h>

// Long work reports how far it has come through this small interface, so the
// core runs the same with a progress dialog (the editor), a bar on a terminal
// (kestrin-tool) or nothing at all (tests).
class Progress {
public:
    virtual ~Progress() = default;
    virtual void Update(int value) = 0;
};

struct ProgressRequest {
    // Not an aggregate, so that requests may leave out what they do not need.
    ProgressRequest(const wxString& text = wxString(), int most = 100, bool times = false,
                    const wxString& counts = wxString())
        : message(text), maximum(most), showTimes(times), counted(counts)
    {
    }

    wxString message;
    int maximum = 100;
    bool showTimes = false;  // elapsed and remaining time, for long runs
    // What the values count, when a report says how many are done ("files":
    // "1,200 of 4,150 files"); empty when they count nothing to name.
    wxString counted;
};

using ProgressFactory = std::function<std::unique_ptr<Progress>(const ProgressRequest&)>;

// Installs the factory that StartProgress uses; an empty one reports nothing.
// Returns the factory that was installed before.
ProgressFactory SetProgressFactory(ProgressFactory factory);

// Never null: without an installed factory the report goes nowhere.
std::unique_ptr<Progress> StartProgress(const ProgressRequest& request);
