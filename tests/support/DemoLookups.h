#pragma once

#include "core/db/Database.h"

#include <utility>

// The first sibling group of the demo school with at least two active members, and its
// member with the lowest ID; {0, 0} when there is none.
inline std::pair<qint64, qint64> firstActiveSiblingGroup(Database &db)
{
    const qint64 group =
        db.scalar(QStringLiteral("SELECT s.SBGID FROM Sibling s JOIN Student t ON t.STID = s.STID "
                                 "WHERE s.SBGID > 0 AND t.ACT = 1 GROUP BY s.SBGID "
                                 "HAVING COUNT(*) >= 2 ORDER BY s.SBGID LIMIT 1"))
            .toLongLong();
    if (group == 0)
        return {0, 0};
    const qint64 first =
        db.scalar(QStringLiteral("SELECT MIN(s.STID) FROM Sibling s JOIN Student t ON "
                                 "t.STID = s.STID WHERE s.SBGID = ? AND t.ACT = 1"),
                  {group})
            .toLongLong();
    return {group, first};
}
