#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <optional>

class Database;

// The lists of the withdrawal and re-admission forms: who can be struck off, who was, and
// what a struck-off student left behind. Text typed into a search box is a bound pattern.
namespace WithdrawalLists {

struct Query
{
    QString sql;
    QVariantList binds;
};

enum class Order { ById, ByName };

// StID, Name, FName, Clas, Sec of the students on roll; a null class or section and an
// empty name do not filter.
Query activeStudents(Database &db, const QVariant &classId, const QVariant &sectionId,
                     const QString &name, Order order);

// SNO, STID, Name, FName, ClassName, SecName, DOA, DOW, Reason, IssuedBy, SignedBy,
// SchSession of a session's withdrawals, in serial order.
Query sessionWithdrawals(Database &db, const QString &schSession, const QString &name);

enum class SearchBy { Name, FatherName, Class, Address };
// StID, Name, FName, Gender, ClassName, sec, DOW, Contact, Reason, Address of the struck-off
// students, by name; an empty session means every session.
Query struckOff(Database &db, SearchBy by, const QString &text, const QString &schSession);

// SNO, Ref#, Mont, Total, Prev, Rec, Bal: every fee record of the student.
Query feeRows(qint64 stid);
// STID, Name, FName, GND, CL, Sec, DOB of the students on roll in the student's sibling
// group, youngest first.
Query siblings(qint64 stid);

// Every session, newest first.
QStringList sessionsNewestFirst(Database &db);

// A struck-off student as the re-admission form shows him.
struct Leaver
{
    qint64 stid = 0;
    QString name;
    QString fatherName;
    qint64 classId = 0;
    QString className;
    qint64 sectionId = 0;
    QString sectionName;
    QDate withdrawn; // invalid without a leaving record
};
std::optional<Leaver> leaver(Database &db, qint64 stid);

} // namespace WithdrawalLists
