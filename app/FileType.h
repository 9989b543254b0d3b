#pragma once

class wxFileName;

enum class FileType { Unknown, SaveGame, Scenario, ObjectData };

// The open dialog's filters, in the order of its wildcard.
enum OpenFilter { SaveGamesFilter = 0, ScenariosFilter = 1, ObjectsFilter = 2, AllFilesFilter = 3 };

// What a chosen file is: the chosen filter decides, except "All files", which
// leaves it to the extension (letter case ignored).
FileType DecideFileType(const wxFileName& file, int filterIndex);
