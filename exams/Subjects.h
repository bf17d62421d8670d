#pragma once

#include "core/Refusal.h"
#include "core/RightsSection.h"
#include "core/report/ReportRequest.h"

#include <QString>

class Database;

// The subjects each class studies in a session, with the maximum and passing marks of the
// theory paper and of a practical or oral test. Rights are those of rights section 9.
namespace Subjects {

inline constexpr Access::RightsSection RightsSection = Access::RightsSection::ExaminationBasics;

inline constexpr int MaxSubjects = 15;
// Longest name and short name kept: the short name heads narrow columns of the result
// sheets and the joint report keeps ten characters of it.
inline constexpr int MaxNameLength = 50;
inline constexpr int MaxShortNameLength = 10;
// Highest maximum marks of one paper.
inline constexpr int MaxMarks = 1000;

// Characters a short name may not hold besides spaces: it is printed as a column heading.
inline const QString ForbiddenShortNameCharacters = QStringLiteral("()-./'*&;:\",");

// Field names a refusal points at.
inline const QString FieldId = QStringLiteral("SBID");
inline const QString FieldName = QStringLiteral("Subject");
inline const QString FieldShortName = QStringLiteral("ShortName");
inline const QString FieldTotal = QStringLiteral("MTotal");
inline const QString FieldPass = QStringLiteral("MPass");
inline const QString FieldPracticalTotal = QStringLiteral("PMTotal");
inline const QString FieldPracticalPass = QStringLiteral("PMPass");

// The boxes of the subject form, as typed.
struct Input
{
    QString id;
    QString name;
    QString shortName;
    QString total;
    QString pass;
    bool practical = false;
    QString practicalTotal;
    QString practicalPass;
};

// The first free subject number of the class: the first gap in 1, 2, 3..., else one past
// the last. 16 for a class with fifteen subjects.
qint64 nextSubjectId(Database &db, const QString &session, qint64 classId);
qint64 subjectCount(Database &db, const QString &session, qint64 classId);

// Adds the subject (editing false) or rewrites it (editing true), and carries its name and
// marks into the mark rows already made for it, in one transaction. Names are stored as
// typed (trimmed); the name and short name must differ from the class's other subjects.
Refused saveSubject(Database &db, const QString &session, qint64 classId, const Input &input,
                    bool editing);

// True when mark rows of some examination of the session use the subject.
bool subjectInUse(Database &db, const QString &session, qint64 classId, qint64 subjectId);
// Deletes the subject with its marks in every examination of the session.
Refused deleteSubject(Database &db, const QString &session, qint64 classId, qint64 subjectId);

// Copies every subject of the class numbered one less into the class; refused while the
// class has subjects. *copied tells how many.
Refused copyPreviousSubjects(Database &db, const QString &session, qint64 classId,
                             int *copied = nullptr);

// Carries every subject's practical settings into its mark rows (all sessions) and works
// their grand totals out again; returns the rows rewritten.
int synchronize(Database &db);

// SBID, Subject, ShortName, MTotal, MPass, PrExist ("Yes"/"No"), PMTotal, PMPass; binds the
// session and the class.
QString gridSql();
// The session list, newest first.
QString sessionListSql();
QString classListSql();

// rptClassSubjects: the class's subjects in the session.
ReportRequest classSubjectsReport(const QString &session, qint64 classId, const QString &className);

} // namespace Subjects
