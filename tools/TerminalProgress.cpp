/*
 * Redraws a progress bar in place on one stderr line: the installed factory builds a bar for each
 * request, Update repaints it after a carriage return, and the destructor blanks the line if
 * anything was drawn.
 */
#include "tools/TerminalProgress.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "format/FileOps.h"
#include "format/Progress.h"

namespace {

constexpr int BarWidth = 30;

class TerminalProgress : public Progress {
public:
    // A maximum of zero or less becomes 1, so Update can divide by it.
    explicit TerminalProgress(const ProgressRequest& request)
        : m_message(request.message.utf8_str()), m_maximum(request.maximum > 0 ? request.maximum : 1)
    {
    }
    ~TerminalProgress() override
    {
        // The 8 covers the text around the bar: " [", "] " and "100%".
        if (m_shown)  // leave the line clean for whatever is printed next
            std::fprintf(stderr, "\r%*s\r", int(m_message.size()) + BarWidth + 8, "");
    }
    void Update(int value) override
    {
        const int percent = std::max(0, std::min(100, value * 100 / m_maximum));
        // With value 45 of 60, percent is 75 and 22 of the 30 cells fill, as the division rounds
        // down.
        const int filled = percent * BarWidth / 100;
        std::fprintf(stderr, "\r%s [%s%s] %3d%%", m_message.c_str(), std::string(size_t(filled), '#').c_str(),
                     std::string(size_t(BarWidth - filled), ' ').c_str(), percent);
        std::fflush(stderr);
        m_shown = true;
    }

private:
    std::string m_message;
    int m_maximum;
    bool m_shown = false;
};

}  // namespace

void InstallTerminalProgress()
{
    if (!IsTerminal(stderr))
        return;
    SetProgressFactory([](const ProgressRequest& request) { return std::make_unique<TerminalProgress>(request); });
}
