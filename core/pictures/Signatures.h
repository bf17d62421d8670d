#pragma once

#include "core/InfoRow.h"

#include <QByteArray>

class Database;

// A signature a report prints: the picture of the info row when its CHK is 1 (the
// institution asks for it), else nothing.
QByteArray ReadSignature(Database &db, InfoRow row);
