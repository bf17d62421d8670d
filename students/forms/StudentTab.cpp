#include "StudentTab.h"

// moc needs a source beside the header
