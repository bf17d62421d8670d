#pragma once

#include "core/Refusal.h"
#include "core/RightsSection.h"
#include "core/report/ReportRequest.h"

#include <QList>
#include <QString>

class Database;

// Marks of the active examination typed for one class section and one subject, a paper at a
// time: the theory paper, or the practical or oral test. Rights are those of rights
// section 10: typing marks needs both Save and Edit.
namespace MarksEntry {

inline constexpr Access::RightsSection RightsSection = Access::RightsSection::ExamResults;

enum class Paper { Theory, Practical };

// The grid's columns. The mark being typed is always ObtainedColumn and the other paper of
// the subject the column after it.
enum Column {
    RollNoColumn,
    NameColumn,
    ClassColumn,
    SectionColumn,
    SubjectColumn,
    TotalColumn,
    ObtainedColumn,
    OtherColumn,
    GrandTotalColumn,
    GrandObtainedColumn,
    WordsColumn,
    StudentColumn,
    ColumnCount
};

// What the grid shows of a class section and subject of the examination.
struct Selection
{
    QString session;
    qint64 examId = 0;
    qint64 classId = 0;
    qint64 sectionId = 0;
    qint64 subjectId = 0;
    Paper paper = Paper::Theory;
};

// The grid's query (columns as above, by roll number) and its values. A student shows in
// the class and section he is in now.
QString gridSql(Paper paper);
QVariantList gridBinds(const Selection &selection);

// The subjects of the class in the session: SBID, Subject.
QString subjectListSql();
// True when the subject has a practical or oral test.
bool hasPractical(Database &db, const QString &session, qint64 classId, qint64 subjectId);

// One typed mark: the student and what was typed for the selection's paper.
struct Edit
{
    qint64 studentId = 0;
    QString mark;
};
// Writes the marks of the selection's paper with each row's grand mark and its words, all in
// one transaction: a mark that is not digits or "A", or above the paper's maximum, refuses
// the whole save and nothing is written.
Refused saveMarks(Database &db, const Selection &selection, const QList<Edit> &edits);

// rptMarksEntry: the marks sheet of the selection.
ReportRequest marksSheet(const Selection &selection, const QString &subjectName,
                         const QString &examName);

} // namespace MarksEntry
