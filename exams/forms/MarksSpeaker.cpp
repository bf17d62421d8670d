#include "MarksSpeaker.h"

// the interface holds signals: its meta-object is compiled here
