#pragma once

// Shows the core's progress reports as a text bar on stderr, but only when
// stderr is a terminal: redirected output stays free of bar lines.
void InstallTerminalProgress();
