#include "app/ProgressDialog.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <wx/progdlg.h>

#include "format/WorldUse.h"

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// Each update of the dialog lets the toolkit handle its events and paint,
// which takes far longer than a small file takes to read: thousands of them
// made reading the objects several times slower. A few a second still move.
constexpr std::chrono::milliseconds UpdateEvery(50);
// The time left is told once the rate has settled a little, and changes no
// more than once a second, so that it can be read.
constexpr Seconds FirstEstimateAfter(1.5);
constexpr Seconds EstimateEvery(1.0);

// "About 3 seconds left", "About 2 minutes left".
wxString TimeLeftText(double seconds)
{
    if (seconds < 90) {
        const long n = std::max(1L, std::lround(seconds));
        return wxString::Format("About %ld second%s left", n, n == 1 ? "" : "s");
    }
    return wxString::Format("About %ld minutes left", std::lround(seconds / 60));
}

class DialogProgress : public Progress {
public:
    explicit DialogProgress(const ProgressRequest& request)
        : m_request(request), m_maximum(std::max(request.maximum, 0)),
          // Sized for the longest count it will show, so that it never grows.
          m_dialog("Kestrin", Message(m_maximum, TimeLeftText(59)), m_maximum, nullptr, Style(request))
    {
        if (m_maximum > 0)  // at 0 of 0 it would be done already
            m_dialog.Update(0, Message(0, wxString()));
    }

    void Update(int value) override
    {
        // wx asserts on a value outside the range; a report past the end shows it full.
        value = std::clamp(value, 0, m_maximum);
        const Clock::time_point now = Clock::now();
        if (value < m_maximum && now - m_shown < UpdateEvery)
            return;
        m_shown = now;
        const Seconds elapsed = now - m_started;
        if (m_request.showTimes && value > 0 && elapsed >= FirstEstimateAfter && now - m_estimated >= EstimateEvery) {
            m_estimated = now;
            m_timeLeft = TimeLeftText(elapsed.count() * (m_maximum - value) / value);
        }
        m_dialog.Update(value, Message(value, value < m_maximum ? m_timeLeft : wxString()));
    }

private:
    // The toolkit's own estimate counts whole seconds: in the first one of a
    // short run it said an hour was left. The elapsed time it keeps well.
    static int Style(const ProgressRequest& request)
    {
        int style = wxPD_APP_MODAL | wxPD_AUTO_HIDE;
        if (request.showTimes)
            style |= wxPD_ELAPSED_TIME;
        return style;
    }

    // The message; under it how many are done when the request counts
    // something, and the time left when it shows times (a line kept for it
    // from the start, as the dialog grows wider for a longer text, never taller).
    wxString Message(int value, const wxString& timeLeft) const
    {
        wxString text = m_request.message;
        if (!m_request.counted.empty())
            text << "\n"
                 << GroupedNumber(uint64_t(value)) << " of " << GroupedNumber(uint64_t(m_maximum)) << " "
                 << m_request.counted;
        if (m_request.showTimes)
            text << "\n" << timeLeft;
        return text;
    }

    ProgressRequest m_request;
    int m_maximum;
    wxProgressDialog m_dialog;
    const Clock::time_point m_started = Clock::now();
    Clock::time_point m_shown = m_started;
    Clock::time_point m_estimated = m_started;
    wxString m_timeLeft;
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
