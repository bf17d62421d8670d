#pragma once

#include "StudentRecord.h"
#include "core/Refusal.h"
#include "core/RightsSection.h"
#include "core/pictures/PersonPicture.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class Database;
class Session;
class Transaction;

// Admission records: validation, defaults, saving, loading, browsing, deleting and the
// photograph. Rights are those of rights section 1.
namespace StudentStore {

inline constexpr Access::RightsSection RightsSection = Access::RightsSection::AdmissionWithdrawal;

// Field names a refusal points at.
inline const QString FieldStid = QStringLiteral("STID");
inline const QString FieldName = QStringLiteral("Name");
inline const QString FieldFatherName = QStringLiteral("FName");
inline const QString FieldDob = QStringLiteral("DoB");
inline const QString FieldDoa = QStringLiteral("DOA");
inline const QString FieldClass = QStringLiteral("ClassID");
inline const QString FieldSection = QStringLiteral("SecID");

// The record's own checks, in the order the form reports them.
Refused validate(const QString &stidText, const StudentRecord &record, const QDate &today);
// Puts the office's fill-in values into the fields left empty.
void fillDefaults(StudentRecord &record);

// What happens to the photograph when the record is saved.
using PhotoChange = PictureChange;

struct SaveResult
{
    Refused refusal;       // set when nothing was written
    bool admitted = false; // a new row was made
    qint64 stid = 0;
    qint64 sno = 0;
};

// More rows to write in the same transaction (the form's extra tabs): the saved record and
// whether it was an admission.
using AlsoWrite = std::function<void(Transaction &tx, const StudentRecord &saved, bool admitted)>;

// Saves the record in one transaction with its photograph and whatever alsoWrite adds.
// loadedStid is the student the form loaded, if any: saving that same ID changes the
// record (Edit right); any other ID admits a new student (Save right) and is refused when
// the ID already belongs to a student, on roll or withdrawn. Database errors throw.
SaveResult saveStudent(Session &session, const QString &stidText, StudentRecord record,
                       std::optional<qint64> loadedStid, const PhotoChange &photo = {},
                       const AlsoWrite &alsoWrite = {});

// The active student with this ID; nothing for a withdrawn or unknown one.
std::optional<StudentRecord> loadStudent(Database &db, qint64 stid);

// What Enter in the ID box opens: the one active student whose ID is the number or whose
// name contains the text; nothing when none or several match.
std::optional<qint64> lookupStudentId(Database &db, const QString &typed);

// The same for a student on roll or withdrawn (the fee counter collects from both): the
// student with this ID, else the one whose name contains the text in any case; nothing
// when none or several match.
std::optional<qint64> lookupAnyStudentId(Database &db, const QString &typed);

// What other subsystems show and use of a student, on roll or withdrawn.
struct StudentSummary
{
    qint64 stid = 0;
    qint64 sno = 0;
    QString name;
    QString fatherName;
    bool active = false;
    qint64 classId = 0;
    qint64 sectionId = 0;
    QString className;
    QString sectionName;
    QString cellNo;
    QString contact;
    bool hostel = false;
    qint64 busId = 0;
};
std::optional<StudentSummary> studentSummary(Database &db, qint64 stid);
// The student on roll admitted last (highest admission serial); 0 when none.
qint64 lastAdmittedStudent(Database &db);

// Numbers a new admission would get now (display only).
qint64 nextStid(Database &db);
qint64 nextSno(Database &db);

// The active student before / after the admission serial fromSno; nothing at the ends.
struct BrowseStep
{
    qint64 stid = 0;
    qint64 sno = 0;
};
std::optional<BrowseStep> previousStudent(Database &db, qint64 fromSno);
std::optional<BrowseStep> nextStudent(Database &db, qint64 fromSno);

// Checked before asking; deleteStudent checks again inside its transaction.
Refused checkDeletable(Database &db, const QString &stidText);
Refused deleteStudent(Database &db, qint64 stid);

// Search grid: StID, Name, FName, Classes, Section of active students whose name (or
// father's name) contains the text.
QString searchSql(Database &db, bool byFatherName);
QVariantList searchBinds(const QString &text);

// Lists of the form.
QString admittedClassListSql();
QString presentClassListSql();
QString sectionListSql(); // one bound value: the class

// The class's name, school-level mark and education level (0 when unknown).
struct ClassInfo
{
    QString name; // a new admission's "Admitted to Class:" follows it
    QString classLevel;
    qint64 levelId = 0;
};
ClassInfo classInfo(Database &db, const QVariant &classId);
// How many admission number boxes a class of the level opens: 1 to 5, or 0 for another
// level (the boxes stay as they were).
int admissionNumberBoxes(qint64 levelId);

// Photograph: the size every person's photograph is held to (CheckPictureSize).
inline constexpr qint64 MaxPhotoKilobytes = MaxPictureKilobytes;
Refused checkPhotoSize(qint64 bytes);
QByteArray readPhoto(Database &db, qint64 stid);
// Replaces or removes the photograph of a student already saved, at once and in one
// transaction (Edit right). Refused for a student not on roll or a picture too large;
// database errors throw.
Refused storePhoto(Session &session, qint64 stid, const PhotoChange &change);
// "(12-Ahmed Ali).jpg" and the folder "12 Ahmed Ali": never a path separator or "..".
QString photoFileName(qint64 stid, const QString &name);
QString photoFolderName(qint64 stid, const QString &name);
// Writes the student's photograph to <baseFolder>/Student Images/<folder>/<file> and
// returns the path; empty when the student has no photograph. File errors throw
// std::runtime_error.
QString exportPhoto(Database &db, qint64 stid, const QString &name, const QString &baseFolder);

} // namespace StudentStore
