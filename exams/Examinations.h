#pragma once

#include "core/Refusal.h"
#include "core/RightsSection.h"

#include <QString>

#include <optional>

class Database;
class Session;

// The examinations of a session. Exactly one examination is active at a time: the one marks
// are entered for and results compiled for (the session's CurExamID). Saving a new one
// makes the empty mark rows of every active student in every subject of his class.
namespace Examinations {

inline constexpr Access::RightsSection RightsSection = Access::RightsSection::ExaminationBasics;

inline constexpr int MaxNameLength = 50;

inline const QString FieldId = QStringLiteral("EXID");
inline const QString FieldName = QStringLiteral("Exam");

struct ActiveExam
{
    qint64 id = 0; // EXID
    QString name;
};
// The active examination of the session; nothing when none is active.
std::optional<ActiveExam> activeExam(Database &db, const QString &session);

// The numbers a new examination of the session would get, for display only.
qint64 nextExamId(Database &db, const QString &session);
qint64 nextSerial(Database &db);

// Saves a new active examination of session.CurSession named name, with the empty mark
// rows of every active student in every subject of his class, in one transaction; sets
// session.CurExamID. Refused while another examination is active. *markRows tells how many
// mark rows were made.
Refused saveNewExam(Session &session, const QString &name, int *markRows = nullptr);
// Renames the active examination and adds the mark rows missing since it was saved (new
// students, new subjects, students moved to another class), keeping every mark entered.
Refused updateActiveExam(Session &session, qint64 examId, const QString &name,
                         int *markRows = nullptr);
// Closes the active examination; none is active afterwards.
void closeActiveExam(Session &session);
// Deletes the active examination of the session with its marks and results. A closed one
// is refused.
Refused deleteExam(Session &session, qint64 examId);

// Adds the mark rows (marks 0, "Zero") that active students lack for the examination: every
// subject of the student's class and session, or only classId and subjectId when given.
// Existing rows keep their marks and get the subject's current name and marks. Returns the
// rows added.
int addMissingMarkRows(Database &db, const QString &session, qint64 examId,
                       std::optional<qint64> classId = std::nullopt,
                       std::optional<qint64> subjectId = std::nullopt);
// The mark rows active students would still get from addMissingMarkRows for the class and
// subject.
qint64 missingMarkRows(Database &db, const QString &session, qint64 examId, qint64 classId,
                       qint64 subjectId);
// A student moved to another class after the examination was saved keeps only the mark rows
// of his current class: the rows of his former class are removed (addMissingMarkRows then
// gives him those of the new one). Returns the rows removed.
int dropFormerClassRows(Database &db, const QString &session, qint64 examId);

// EXID, SNO, Exam, Act of the session's examinations; binds the session.
QString gridSql();

} // namespace Examinations
