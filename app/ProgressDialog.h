#pragma once

#include <memory>

#include "format/Progress.h"

// Long work in the core reports through Progress; in the editor each report
// is an application-modal progress dialog captioned "Kestrin".
std::unique_ptr<Progress> MakeProgressDialog(const ProgressRequest& request);

// Makes StartProgress show progress dialogs for the rest of the run.
void InstallProgressDialogs();
