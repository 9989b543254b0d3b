#include "app/ProgressDialog.h"

#include <algorithm>

#include <wx/progdlg.h>

namespace {

class DialogProgress : public Progress {
public:
    explicit DialogProgress(const ProgressRequest& request)
        : m_maximum(std::max(request.maximum, 0)),
          // The gauge needs a range of at least one; an empty run simply never moves it.
          m_dialog("Kestrin", request.message, std::max(m_maximum, 1), nullptr, Style(request))
    {
    }

    void Update(int value) override
    {
        m_dialog.Update(std::clamp(value, 0, std::max(m_maximum, 1)));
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
