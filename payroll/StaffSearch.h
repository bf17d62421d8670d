#pragma once

#include <QList>
#include <QString>

class Database;

// Finding an employee by what the office types into an "Emp ID:" box: the number itself,
// or a name.
namespace StaffSearch {

enum class NameMatch { BeginsWith, Contains };
// "Present Staff", "Left Staff", "All Staff".
enum class Standing { Present, Left, All };

struct StaffMatch
{
    qint64 eid = 0;
    QString name;
    QString fatherName;
    QString designation;
    int bps = 0;
};

// Employees whose ID is the number typed or whose name matches the text (letter case
// ignored), by name. "12" finds employee 12 and every name that matches "12".
QList<StaffMatch> find(Database &db, const QString &text, NameMatch match,
                       Standing standing = Standing::All);

} // namespace StaffSearch
