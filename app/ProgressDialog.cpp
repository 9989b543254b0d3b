#include "app/ProgressDialog.h"

#include <algorithm>

#include <wx/progdlg.h>

namespace {

class DialogProgress : public Progress {
public:
    explicit DialogProgress(const ProgressRequest& request)
        : m_maximum(std::max(request.maximum, 0)),
          m_dialog("Kestrin", request.message, m_maximum, nullptr, Style(request))
    {
    }

    void Update(int value) override
    {
        // wx asserts on a value outside the range; a report past the end shows it full.
        m_dialog.Update(std::clamp(value, 0, m_maximum));
    }

private:
    static int Style(const ProgressRequest& request)
    {
        int style = wxPD_APP_MODAL | wxPD_AUTO_HIDE;
        if (request.showTimes)
            style |= wxPD_ELAPSED_TIME | wxPD_ESTIMATED_TIME | wxPD_REMAINING_TIME;
        return style;
    }

    int m_maximum;
    wxProgressDialog m_dialog;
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
