/*
 * Hands out progress reporters from one process-wide factory, falling back on a reporter that
 * ignores its updates.
 */
#include "format/Progress.h"

#include <utility>

namespace {

class SilentProgress : public Progress {
public:
    void Update(int) override {}
};

ProgressFactory& InstalledFactory()
{
    static ProgressFactory factory;
    return factory;
}

}  // namespace

ProgressFactory SetProgressFactory(ProgressFactory factory)
{
    return std::exchange(InstalledFactory(), std::move(factory));
}

std::unique_ptr<Progress> StartProgress(const ProgressRequest& request)
{
    if (const ProgressFactory& factory = InstalledFactory()) {
        // A factory may decline a request by returning null; the silent reporter then takes its
        // place.
        if (std::unique_ptr<Progress> progress = factory(request))
            return progress;
    }
    return std::make_unique<SilentProgress>();
}
