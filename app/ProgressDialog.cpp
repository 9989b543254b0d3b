#include "app/ProgressDialog.h"

#include <algorithm>
#include <chrono>

#include <wx/progdlg.h>

#include "format/WorldUse.h"

namespace {

// Each update of the dialog lets the toolkit handle its events and paint,
// which takes far longer than a small file takes to read: thousands of them
// made reading the objects several times slower. A few a second still move.
constexpr std::chrono::milliseconds UpdateEvery(50);

class DialogProgress : public Progress {
public:
    explicit DialogProgress(const ProgressRequest& request)
        : m_request(request),
          m_maximum(std::max(request.maximum, 0)),
          // Sized for the longest count it will show, so that it never grows.
          m_dialog("Kestrin", Message(m_maximum), m_maximum, nullptr, Style(request))
    {
        if (m_maximum > 0)  // at 0 of 0 it would be done already
            m_dialog.Update(0, Message(0));
    }

    void Update(int value) override
    {
        // wx asserts on a value outside the range; a report past the end shows it full.
        value = std::clamp(value, 0, m_maximum);
        const auto now = std::chrono::steady_clock::now();
        if (value < m_maximum && now - m_shown < UpdateEvery)
            return;
        m_shown = now;
        m_dialog.Update(value, Message(value));
    }

private:
    static int Style(const ProgressRequest& request)
    {
        int style = wxPD_APP_MODAL | wxPD_AUTO_HIDE;
        if (request.showTimes)
            style |= wxPD_ELAPSED_TIME | wxPD_ESTIMATED_TIME | wxPD_REMAINING_TIME;
        return style;
    }

    // The message, and how many are done when the request counts something.
    wxString Message(int value) const
    {
        if (m_request.counted.empty())
            return m_request.message;
        return m_request.message + "\n" + GroupedNumber(uint64_t(value)) + " of "
               + GroupedNumber(uint64_t(m_maximum)) + " " + m_request.counted;
    }

    ProgressRequest m_request;
    int m_maximum;
    wxProgressDialog m_dialog;
    std::chrono::steady_clock::time_point m_shown = std::chrono::steady_clock::now();
};

}  // namespace

std::unique_ptr<Progress> MakeProgressDialog(const ProgressRequest& request)
{
    return std::make_unique<DialogProgress>(request);
}

void InstallProgressDialogs()
{
    SetProgressFactory(MakeProgressDialog);
}
