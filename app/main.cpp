#include "app/KestrinApp.h"

wxIMPLEMENT_APP(KestrinApp);
