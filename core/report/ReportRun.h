#pragma once

#include "ReportRequest.h"

#include <QString>

#include <functional>

class Database;
class Session;

// Many reports printed as one (the profiles of a class, the receipts of a month): request(i)
// gives report i of count, reading what it needs from db, the connection of whoever builds
// it (the preview's, or a print job's own in its thread), and from session's values.
struct ReportRun
{
    QString title;
    int count = 0;
    std::function<ReportRequest(Database &db, const Session &session, int i)> request;
};
