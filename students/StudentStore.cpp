/*
 * Implements the admission record store. saveStudent is the write path: it checks rights, runs
 * validate, checks the picture change and calls fillDefaults, then writes the Student row with an
 * UPDATE or an INSERT. The photograph and the caller's extra rows are written in the same
 * Transaction, and everything commits together. writtenColumns and recordValues must stay in step,
 * because both statements bind the values by position against that column list. Reads go through
 * loadStudent, studentSummary and the lookup and browse queries, which filter on ACT = 1 where
 * only students on roll are wanted. Deletion and photograph storage each open their own
 * transaction and recheck their conditions inside it.
 */
#include "StudentStore.h"

#include "core/Access.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"
#include "core/db/Transaction.h"
#include "core/pictures/Pictures.h"

#include <cmath>
#include <stdexcept>

namespace StudentStore {

namespace {
// Every validation refusal shares the "Save" title and names the field the form should focus.
Refusal saveRefusal(const QString &text, const QString &field)
{
    return Refusal{QStringLiteral("Save"), text, field};
}

// Returns the trimmed text, or fallback when trimming leaves nothing; "  " becomes fallback while
// " x " becomes "x".
QString orDefault(const QString &text, const QString &fallback)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? fallback : t;
}

// Flags are stored as the integers 1 and 0.
int flag(bool b)
{
    return b ? 1 : 0;
}

// Label used in refusal messages: "Name s/o Father" when a father's name is present, else the
// trimmed name alone.
QString who(const QString &name, const QString &fatherName)
{
    return fatherName.trimmed().isEmpty()
               ? name.trimmed()
               : QStringLiteral("%1 s/o %2").arg(name.trimmed(), fatherName.trimmed());
}

// The columns this form writes, in the order of recordValues().
const QStringList writtenColumns = {
    QStringLiteral("Name"),       QStringLiteral("FName"),       QStringLiteral("MName"),
    QStringLiteral("Gender"),     QStringLiteral("DoB"),         QStringLiteral("DOA"),
    QStringLiteral("Religion"),   QStringLiteral("Nationality"), QStringLiteral("Address"),
    QStringLiteral("Contact"),    QStringLiteral("CellNo"),      QStringLiteral("Guardian"),
    QStringLiteral("GRDContact"), QStringLiteral("CNIC"),        QStringLiteral("FormB"),
    QStringLiteral("RegNo"),      QStringLiteral("FOccupation"), QStringLiteral("FQual"),
    QStringLiteral("MQual"),      QStringLiteral("LastSchool"),  QStringLiteral("LastClass"),
    QStringLiteral("AdmClass"),   QStringLiteral("ClassID"),     QStringLiteral("SecID"),
    QStringLiteral("NewStd"),     QStringLiteral("SmsTmp"),      QStringLiteral("SLCRec"),
    QStringLiteral("Remarks"),    QStringLiteral("ADNo1"),       QStringLiteral("ADNo2"),
    QStringLiteral("ADNo3"),      QStringLiteral("ADNo4"),       QStringLiteral("ADNo5"),
    QStringLiteral("isSchol"),    QStringLiteral("isOrph"),      QStringLiteral("IsTSon")};

// After fillDefaults(): every defaulted field is already trimmed or its fill-in value.
QVariantList recordValues(const StudentRecord &r)
{
    // Positions must match writtenColumns one for one, 36 values for 36 columns. MQual is always
    // written as ".." and SmsTmp as 0. ClassID and SecID turn the QVariant ids into integers.
    return {r.name.trimmed(),
            r.fatherName.trimmed(),
            r.motherName,
            r.gender,
            r.dob,
            r.doa,
            r.religion,
            r.nationality,
            r.address,
            r.contact,
            r.cellNo,
            r.guardian,
            r.guardianContact,
            r.cnic,
            r.formB,
            r.regNo.trimmed(),
            r.occupation,
            r.qualification,
            QStringLiteral(".."),
            r.lastSchool,
            r.lastClass,
            r.admClass,
            r.classId.toLongLong(),
            r.secId.toLongLong(),
            flag(r.newAdmission),
            0,
            flag(r.slcReceived),
            r.remarks,
            r.admissionNumbers[0],
            r.admissionNumbers[1],
            r.admissionNumbers[2],
            r.admissionNumbers[3],
            r.admissionNumbers[4],
            flag(r.scholarship),
            flag(r.orphan),
            flag(r.teacherChild)};
}

// Gives ifNull only when the stored value is SQL NULL; an empty string is returned as it is.
QString textOr(const SqlQuery &q, const QString &column, const QString &ifNull)
{
    return q.isNull(column) ? ifNull : q.value(column).toString();
}

// Any nonzero integer counts as true; NULL or non-numeric text converts to 0 and so to false.
bool boolOf(const SqlQuery &q, const QString &column)
{
    return q.value(column).toInt() != 0;
}

} // namespace

// Checks run in a fixed order and only the first failure is returned, so the form is pointed at
// one field at a time.
Refused validate(const QString &stidText, const StudentRecord &r, const QDate &today)
{
    // Once this check has passed, saveStudent can dereference the parsed ID.
    if (!parseRecordNumber(stidText))
        return saveRefusal(QStringLiteral("Student ID is invalid"), FieldStid);
    if (r.name.trimmed().isEmpty())
        return saveRefusal(QStringLiteral("Student Name is invalid"), FieldName);
    if (r.fatherName.trimmed().isEmpty())
        return saveRefusal(QStringLiteral("Student Father Name is invalid"), FieldFatherName);
    // The birth date plus 24 months must not be after today: a child born on the 10th of a month
    // is refused until the 10th of that month two years later.
    if (!r.dob.isValid() || r.dob.addMonths(24) > today)
        return saveRefusal(
            QStringLiteral("Date of birth must be atleast 2 years ago the current year"), FieldDob);
    // Admission may be dated today but not later; an invalid date is refused too.
    if (!r.doa.isValid() || r.doa > today)
        return saveRefusal(QStringLiteral("Date of Admission must less than current Date."),
                           FieldDoa);
    // a student without a class or section drops out of every list and report
    if (r.classId.isNull())
        return saveRefusal(QStringLiteral("Present Class is invalid"), FieldClass);
    if (r.secId.isNull())
        return saveRefusal(QStringLiteral("Section is invalid"), FieldSection);
    return std::nullopt;
}

// Must run after record.stid is set, because the first admission number falls back to the ID as
// text (ID 12 gives "12").
void fillDefaults(StudentRecord &r)
{
    r.nationality = orDefault(r.nationality, StudentLists::Nationalities.first());
    r.religion = orDefault(r.religion, StudentLists::Religions.first());
    r.address = orDefault(r.address, QStringLiteral("abc"));
    r.cellNo = orDefault(r.cellNo, QStringLiteral("00"));
    r.contact = orDefault(r.contact, QStringLiteral("000"));
    // Guardian falls back to the father's name, which validate has already required to be
    // non-blank.
    r.guardian = orDefault(r.guardian, r.fatherName.trimmed());
    r.lastSchool = orDefault(r.lastSchool, QStringLiteral("Nill"));
    r.lastClass = orDefault(r.lastClass, QStringLiteral("Nill"));
    r.cnic = orDefault(r.cnic, QStringLiteral("000"));
    r.formB = orDefault(r.formB, QStringLiteral("000"));
    r.guardianContact = orDefault(r.guardianContact, QStringLiteral(" "));
    r.motherName = orDefault(r.motherName, QStringLiteral(" "));
    r.occupation = orDefault(r.occupation, QStringLiteral(" "));
    r.qualification = orDefault(r.qualification, QStringLiteral(" "));
    r.remarks = orDefault(r.remarks, QStringLiteral("Nill"));
    r.admissionNumbers[0] = orDefault(r.admissionNumbers[0], QString::number(r.stid));
    // The remaining admission numbers default to "0"; the loop follows the array's own size.
    for (size_t i = 1; i < r.admissionNumbers.size(); ++i)
        r.admissionNumbers[i] = orDefault(r.admissionNumbers[i], QStringLiteral("0"));
}

// editing holds only when the typed ID parses and equals the loaded one. An unparsable or changed
// ID is treated as a new admission and needs the Save right.
SaveResult saveStudent(Session &session, const QString &stidText, StudentRecord record,
                       std::optional<qint64> loadedStid, const PhotoChange &photo,
                       const AlsoWrite &alsoWrite)
{
    SaveResult result;
    const auto stid = parseRecordNumber(stidText);
    const bool editing = stid && loadedStid && *stid == *loadedStid;
    if (!Access::has(session, RightsSection, editing ? Access::Right::Edit : Access::Right::Save)) {
        result.refusal = Refusal{Access::Title, editing ? Access::NoEdit : Access::NoSave, {}};
        return result;
    }
    // The refusal is assigned inside the condition, so it is stored in the result and returned at
    // once when set.
    if ((result.refusal = validate(stidText, record, session.today())))
        return result;
    if ((result.refusal = CheckPictureChange(photo)))
        return result;

    // validate has already refused an unparsable ID, so stid holds a value here.
    record.stid = *stid;
    fillDefaults(record);

    Database &db = session.db();
    // The existence check, the row write, the photograph and alsoWrite's rows all run under this
    // transaction and commit together.
    Transaction tx(db);
    // The columns are read by index below: 0 ACT, 1 Name, 2 FName, 3 SNO, 4 SchSession.
    SqlQuery existing(db, QStringLiteral("SELECT ACT, Name, FName, SNO, SchSession FROM Student "
                                         "WHERE STID = ?"));
    existing.exec({record.stid});
    const bool exists = existing.next();
    // A new admission whose ID is taken is refused, and the message depends on ACT: 0 means
    // withdrawn and points to Re-Admission, any other value means on roll.
    if (!editing && exists) {
        const QString person = who(existing.value(1).toString(), existing.value(2).toString());
        // never overwrite another student's record from a new admission
        result.refusal =
            existing.value(0).toInt() == 0
                ? saveRefusal(QStringLiteral("Student ID %1 belongs to %2, who has been withdrawn. "
                                             "Nothing was saved. Re-admit the student from "
                                             "Re-Admission, or take another Student ID.")
                                  .arg(record.stid)
                                  .arg(person),
                              FieldStid)
                : saveRefusal(
                      QStringLiteral("Student ID %1 already belongs to %2. Nothing was saved. "
                                     "Press Enter in Student ID to open that record, or take "
                                     "another Student ID.")
                          .arg(record.stid)
                          .arg(person),
                      FieldStid);
        return result;
    }
    // Editing needs the row to still exist and be on roll; a record that was withdrawn after it
    // was loaded is refused.
    if (editing && (!exists || existing.value(0).toInt() == 0)) {
        result.refusal = Refusal{
            QStringLiteral("Student"),
            QStringLiteral("Student with ID :%1 does not exists").arg(record.stid), FieldStid};
        return result;
    }

    QVariantList values = recordValues(record);
    // The update keeps the existing admission serial. It binds the 36 column values, then
    // SchSession, then STID for the WHERE: 38 placeholders in total.
    if (exists) {
        record.sno = existing.value(3).toLongLong();
        QStringList sets;
        for (const QString &c : writtenColumns)
            sets << c + QStringLiteral(" = ?");
        sets << QStringLiteral("SchSession = ?");
        // The stored session is kept unless it is blank, in which case the current session is
        // written.
        const QString old = existing.value(4).toString();
        values << (old.trimmed().isEmpty() ? session.CurSession : old) << record.stid;
        db.exec(QStringLiteral("UPDATE Student SET %1 WHERE STID = ?")
                    .arg(sets.join(QStringLiteral(", "))),
                values);
    } else {
        // The new serial is taken with NextSerial under the same transaction.
        record.sno = NextSerial(tx, QStringLiteral("Student"), QStringLiteral("SNO"));
        QStringList columns = writtenColumns;
        // The eight extra columns get the eight extra values below, in the same order: the new
        // student is on roll (ACT 1), with BusID, Hostel, Conc and GID all 0.
        columns << QStringLiteral("STID") << QStringLiteral("SNO") << QStringLiteral("ACT")
                << QStringLiteral("BusID") << QStringLiteral("Hostel") << QStringLiteral("Conc")
                << QStringLiteral("GID") << QStringLiteral("SchSession");
        values << record.stid << record.sno << 1 << 0 << 0 << 0 << 0 << session.CurSession;
        // One placeholder per column: with 44 columns this is 43 "?, " followed by a final "?".
        const QString marks = QStringLiteral("?, ").repeated(columns.size() - 1) + QLatin1Char('?');
        db.exec(QStringLiteral("INSERT INTO Student (%1) VALUES (%2)")
                    .arg(columns.join(QStringLiteral(", ")), marks),
                values);
        record.session = session.CurSession;
    }

    // Runs after the Student row exists, inside the same transaction.
    ApplyPictureChange(db, StudentPictures(), record.stid, photo);

    // alsoWrite receives the record with stid, sno and the defaults filled in, plus true for a new
    // admission.
    if (alsoWrite)
        alsoWrite(tx, record, !exists);
    tx.commit();

    // admitted is true only when no row existed before this save.
    result.admitted = !exists;
    result.stid = record.stid;
    result.sno = record.sno;
    return result;
}

// Filters on ACT = 1, so a withdrawn student is not loaded. The LEFT JOINs keep the student when
// the class or section row is missing, leaving those names empty.
std::optional<StudentRecord> loadStudent(Database &db, qint64 stid)
{
    SqlQuery q(db, QStringLiteral(
                       "SELECT Student.*, Classes.Name AS ClassName, Classes.CLevel AS ClassLevel, "
                       "Classes.ELID AS LevelID, Sect.NAME AS SectionName FROM Student "
                       "LEFT JOIN Classes ON Classes.ClassID = Student.ClassID "
                       "LEFT JOIN Sect ON Sect.SecID = Student.SecID "
                       "WHERE Student.STID = ? AND Student.ACT = 1"));
    q.exec({stid});
    if (!q.next())
        return std::nullopt;
    StudentRecord r;
    r.stid = stid;
    r.sno = q.value(QStringLiteral("SNO")).toLongLong();
    r.regNo = q.value(QStringLiteral("RegNo")).toString();
    r.name = q.value(QStringLiteral("Name")).toString();
    r.fatherName = q.value(QStringLiteral("FName")).toString();
    r.motherName = q.value(QStringLiteral("MName")).toString();
    r.gender = q.value(QStringLiteral("Gender")).toString();
    r.dob = q.value(QStringLiteral("DoB")).toDate();
    r.doa = q.value(QStringLiteral("DOA")).toDate();
    r.religion = q.value(QStringLiteral("Religion")).toString();
    r.nationality = q.value(QStringLiteral("Nationality")).toString();
    r.admClass = q.value(QStringLiteral("AdmClass")).toString();
    // A NULL ClassID stays a null QVariant, which validate refuses on the next save; otherwise it
    // holds the integer.
    r.classId = q.isNull(QStringLiteral("ClassID"))
                    ? QVariant()
                    : QVariant(q.value(QStringLiteral("ClassID")).toLongLong());
    r.secId = q.isNull(QStringLiteral("SecID"))
                  ? QVariant()
                  : QVariant(q.value(QStringLiteral("SecID")).toLongLong());
    r.newAdmission = boolOf(q, QStringLiteral("NewStd"));
    // Columns ADNo1 to ADNo5 fill slots 0 to 4; a NULL column reads as "0", the same fill-in
    // fillDefaults uses.
    for (int i = 0; i < 5; ++i)
        r.admissionNumbers[size_t(i)] =
            textOr(q, QStringLiteral("ADNo%1").arg(i + 1), QStringLiteral("0"));
    r.lastSchool = q.value(QStringLiteral("LastSchool")).toString();
    r.lastClass = q.value(QStringLiteral("LastClass")).toString();
    r.slcReceived = boolOf(q, QStringLiteral("SLCRec"));
    r.address = q.value(QStringLiteral("Address")).toString();
    // NULL Contact, CellNo and Remarks read back as the fill-ins fillDefaults writes for blanks.
    r.contact = textOr(q, QStringLiteral("Contact"), QStringLiteral("000"));
    r.cellNo = textOr(q, QStringLiteral("CellNo"), QStringLiteral("00"));
    r.guardian = q.value(QStringLiteral("Guardian")).toString();
    r.guardianContact = q.value(QStringLiteral("GRDContact")).toString();
    r.cnic = q.value(QStringLiteral("CNIC")).toString();
    r.formB = q.value(QStringLiteral("FormB")).toString();
    r.occupation = q.value(QStringLiteral("FOccupation")).toString();
    r.qualification = q.value(QStringLiteral("FQual")).toString();
    r.remarks = textOr(q, QStringLiteral("Remarks"), QStringLiteral("Nill"));
    r.scholarship = boolOf(q, QStringLiteral("isSchol"));
    r.orphan = boolOf(q, QStringLiteral("isOrph"));
    r.teacherChild = boolOf(q, QStringLiteral("IsTSon"));
    r.session = q.value(QStringLiteral("SchSession")).toString();
    r.busId = q.value(QStringLiteral("BusID")).toLongLong();
    r.hostel = boolOf(q, QStringLiteral("Hostel"));
    r.concession = boolOf(q, QStringLiteral("Conc"));
    r.groupId = q.value(QStringLiteral("GID")).toLongLong();
    r.className = q.value(QStringLiteral("ClassName")).toString();
    r.sectionName = q.value(QStringLiteral("SectionName")).toString();
    r.classLevel = q.value(QStringLiteral("ClassLevel")).toString();
    r.levelId = q.value(QStringLiteral("LevelID")).toLongLong();
    return r;
}

// Binds the ID and a "%text%" pattern; the name match uses the dialect's ilike operator.
std::optional<qint64> lookupStudentId(Database &db, const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const auto number = parseRecordNumber(text);
    SqlQuery q(db,
               QStringLiteral("SELECT STID FROM Student WHERE (STID = ? OR Name %1 ?) AND ACT = 1 "
                              "ORDER BY STID LIMIT 2")
                   .arg(db.dialect().ilike()));
    // When the text is not a number, -1 is bound for the ID, so the row has to match on its name.
    q.exec({number ? *number : qint64(-1), QStringLiteral("%") + text + QStringLiteral("%")});
    if (!q.next())
        return std::nullopt;
    // LIMIT 2 is enough to tell one match from several: a second row makes the text ambiguous, and
    // nothing is returned.
    const qint64 found = q.value(0).toLongLong();
    if (q.next())
        return std::nullopt;
    return found;
}

// An exact ID match wins here, for a student on roll or withdrawn, before any name search; typing
// "12" opens student 12 even if some names contain "12".
std::optional<qint64> lookupAnyStudentId(Database &db, const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (const auto number = parseRecordNumber(text)) {
        if (CountRecords(db, QStringLiteral("Student"), QStringLiteral("STID = ?"), {*number}) > 0)
            return *number;
    }
    SqlQuery q(db, QStringLiteral("SELECT STID FROM Student WHERE Name %1 ? ORDER BY STID LIMIT 2")
                       .arg(db.dialect().ilike()));
    // The name search has no ACT filter; searchBinds builds its pattern from the trimmed text.
    q.exec(searchBinds(text));
    if (!q.next())
        return std::nullopt;
    const qint64 found = q.value(0).toLongLong();
    if (q.next())
        return std::nullopt;
    return found;
}

// There is no ACT filter, so withdrawn students are returned with active false. Missing class or
// section rows leave those names empty.
std::optional<StudentSummary> studentSummary(Database &db, qint64 stid)
{
    SqlQuery q(db, QStringLiteral("SELECT s.SNO, s.Name, s.FName, s.ACT, s.ClassID, s.SecID, "
                                  "c.Name, t.NAME, s.CellNo, s.Contact, s.Hostel, s.BusID "
                                  "FROM Student s LEFT JOIN Classes c ON c.ClassID = s.ClassID "
                                  "LEFT JOIN Sect t ON t.SecID = s.SecID WHERE s.STID = ?"));
    q.exec({stid});
    if (!q.next())
        return std::nullopt;
    StudentSummary s;
    s.stid = stid;
    s.sno = q.value(0).toLongLong();
    s.name = q.value(1).toString();
    s.fatherName = q.value(2).toString();
    // Only ACT exactly 1 counts as active, and Hostel likewise only when it is 1.
    s.active = q.value(3).toInt() == 1;
    s.classId = q.value(4).toLongLong();
    s.sectionId = q.value(5).toLongLong();
    s.className = q.value(6).toString();
    s.sectionName = q.value(7).toString();
    s.cellNo = q.value(8).toString();
    s.contact = q.value(9).toString();
    s.hostel = q.value(10).toInt() == 1;
    s.busId = q.value(11).toLongLong();
    return s;
}

// Picks the highest SNO among students on roll, with STID breaking ties.
qint64 lastAdmittedStudent(Database &db)
{
    return db
        .scalar(QStringLiteral(
            "SELECT STID FROM Student WHERE ACT = 1 ORDER BY SNO DESC, STID DESC LIMIT 1"))
        .toLongLong();
}

// These numbers are only peeked at and not reserved; saveStudent takes the SNO again with
// NextSerial under its transaction.
qint64 nextStid(Database &db)
{
    return PeekNextSerial(db, QStringLiteral("Student"), QStringLiteral("STID"));
}

qint64 nextSno(Database &db)
{
    return PeekNextSerial(db, QStringLiteral("Student"), QStringLiteral("SNO"));
}

// Browsing walks SNO order and skips withdrawn students; fromSno need not belong to an existing
// row.
std::optional<BrowseStep> previousStudent(Database &db, qint64 fromSno)
{
    SqlQuery q(db, QStringLiteral("SELECT STID, SNO FROM Student WHERE ACT = 1 AND SNO < ? "
                                  "ORDER BY SNO DESC LIMIT 1"));
    q.exec({fromSno});
    if (!q.next())
        return std::nullopt;
    return BrowseStep{q.value(0).toLongLong(), q.value(1).toLongLong()};
}

std::optional<BrowseStep> nextStudent(Database &db, qint64 fromSno)
{
    SqlQuery q(db, QStringLiteral("SELECT STID, SNO FROM Student WHERE ACT = 1 AND SNO > ? "
                                  "ORDER BY SNO LIMIT 1"));
    q.exec({fromSno});
    if (!q.next())
        return std::nullopt;
    return BrowseStep{q.value(0).toLongLong(), q.value(1).toLongLong()};
}

// An unparsable ID, or an ID with no Student row at all (on roll or not), is refused as missing.
Refused checkDeletable(Database &db, const QString &stidText)
{
    const auto stid = parseRecordNumber(stidText);
    if (!stid ||
        CountRecords(db, QStringLiteral("Student"), QStringLiteral("STID = ?"), {*stid}) == 0)
        return Refusal{QStringLiteral("Record"), QStringLiteral("Record does not exists"),
                       FieldStid};
    // deleting would orphan money already received; a leaving student is withdrawn instead
    if (CountRecords(db, QStringLiteral("MonthFee"), QStringLiteral("STID = ? AND Rec > 0"),
                     {*stid}) > 0 ||
        CountRecords(db, QStringLiteral("RecDetail"), QStringLiteral("STID = ?"), {*stid}) > 0)
        return Refusal{QStringLiteral("Delete"),
                       QStringLiteral("Fee has been received from this student, so the record "
                                      "cannot be deleted. Withdraw the student instead."),
                       FieldStid};
    return std::nullopt;
}

// The deletability check is repeated inside the transaction, so the decision and the deletes share
// one transaction; on a refusal the function returns before commit.
Refused deleteStudent(Database &db, qint64 stid)
{
    Transaction tx(db);
    if (Refused refusal = checkDeletable(db, QString::number(stid)))
        return refusal;
    // rows that name the student without a cascading key; a later student given the same
    // ID must not inherit them
    db.exec(QStringLiteral("DELETE FROM MonthFee WHERE STID = ?"), {stid});
    db.exec(QStringLiteral("DELETE FROM Concession WHERE STID = ?"), {stid});
    db.exec(QStringLiteral("DELETE FROM Sibling WHERE STID = ?"), {stid});
    // The Student row goes last, after the rows that name it.
    db.exec(QStringLiteral("DELETE FROM Student WHERE STID = ?"), {stid});
    tx.commit();
    return std::nullopt;
}

// The ID is aliased StID for the grid. The inner joins leave out students without a matching
// section or class. Only the column name and the operator are spliced into the SQL; the search
// text is bound.
QString searchSql(Database &db, bool byFatherName)
{
    return QStringLiteral("SELECT Student.STID AS StID, Student.Name, Student.FName, "
                          "Classes.Name AS Classes, Sect.NAME AS Section FROM Sect "
                          "INNER JOIN Student ON Sect.SecID = Student.SecID "
                          "INNER JOIN Classes ON Sect.ClassID = Classes.ClassID "
                          "WHERE Student.%1 %2 ? AND Student.ACT = 1 ORDER BY Student.Name")
        .arg(byFatherName ? QStringLiteral("FName") : QStringLiteral("Name"), db.dialect().ilike());
}

QVariantList searchBinds(const QString &text)
{
    return {QStringLiteral("%") + text.trimmed() + QStringLiteral("%")};
}

// Returns names only; presentClassListSql also returns ClassID for the chosen value.
QString admittedClassListSql()
{
    return QStringLiteral("SELECT Name FROM Classes ORDER BY ClassID");
}

QString presentClassListSql()
{
    return QStringLiteral("SELECT ClassID, Name FROM Classes ORDER BY ClassID");
}

QString sectionListSql()
{
    return QStringLiteral("SELECT SecID, NAME FROM Sect WHERE ClassID = ? ORDER BY SecID");
}

// A null classId, or one with no Classes row, gives the default ClassInfo: empty name and level 0.
ClassInfo classInfo(Database &db, const QVariant &classId)
{
    ClassInfo info;
    if (classId.isNull())
        return info;
    SqlQuery q(db, QStringLiteral("SELECT Name, CLevel, ELID FROM Classes WHERE ClassID = ?"));
    q.exec({classId});
    if (q.next()) {
        // The name is trimmed because a new admission's admitted-class text follows it.
        info.name = q.value(0).toString().trimmed();
        info.classLevel = q.value(1).toString();
        info.levelId = q.value(2).toLongLong();
    }
    return info;
}

// Level 3 opens three boxes; level 0, 6 or any other value gives 0.
int admissionNumberBoxes(qint64 levelId)
{
    return levelId >= 1 && levelId <= 5 ? int(levelId) : 0;
}

Refused checkPhotoSize(qint64 bytes)
{
    return CheckPictureSize(bytes);
}

QByteArray readPhoto(Database &db, qint64 stid)
{
    return ReadPersonPicture(db, StudentPictures(), stid);
}

// Unlike saveStudent, this always needs the Edit right, since it only changes a student already
// saved.
Refused storePhoto(Session &session, qint64 stid, const PhotoChange &change)
{
    if (!Access::has(session, RightsSection, Access::Right::Edit))
        return Refusal{Access::Title, Access::NoEdit, {}};
    if (Refused refusal = CheckPictureChange(change))
        return refusal;
    Database &db = session.db();
    Transaction tx(db);
    // The on-roll check runs inside the transaction with the write; a withdrawn or unknown ID is
    // refused before any picture is written.
    if (CountRecords(db, QStringLiteral("Student"), QStringLiteral("STID = ? AND ACT = 1"),
                     {stid}) == 0)
        return Refusal{QStringLiteral("Student"),
                       QStringLiteral("Student with ID :%1 does not exists").arg(stid), FieldStid};
    ApplyPictureChange(db, StudentPictures(), stid, change);
    tx.commit();
    return std::nullopt;
}

// This and the functions below pass straight through to the shared picture helpers, with the
// student picture store chosen by StudentPictures().
QString photoFileName(qint64 stid, const QString &name)
{
    return PictureFileName(stid, name);
}

QString photoFolderName(qint64 stid, const QString &name)
{
    return PictureFolderName(stid, name);
}

QString exportPhoto(Database &db, qint64 stid, const QString &name, const QString &baseFolder)
{
    return ExportPersonPicture(db, StudentPictures(), stid, name, baseFolder);
}

} // namespace StudentStore
