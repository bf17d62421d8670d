/*
 * Registers and edits employees in Emp, together with their photos, their salary sheet row and the
 * list queries. saveEmployee checks the right, runs validate and the picture check, and then works
 * inside one transaction. There it refuses a taken EID, checks that the designation belongs to the
 * category, writes Emp, upserts BalSheet and applies the photo change before the commit.
 * loadEmployee reads a row back into an Employee, with placeholders for some null columns.
 * setMonthlyPay and storePhoto check their own rights and the employee's existence inside their
 * own transactions, and filtered builds the name search shared by the grid and the rptEmp report.
 */
#include "StaffRecords.h"

#include "core/Access.h"
#include "core/Money.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"
#include "core/db/Transaction.h"
#include "core/pictures/Pictures.h"
#include "core/report/ReportDocument.h"

#include <stdexcept>

namespace StaffRecords {

namespace {

// Texts without a column length still have to fit a list and a printed line.
constexpr int MaxTextLength = 100;

Refusal nullValue(const QString &word, const QString &field)
{
    return Refusal{QStringLiteral("Null Value"), QStringLiteral("Enter %1 Please").arg(word),
                   field};
}

// Only the trimmed text counts. With max 100, a name of 100 letters padded with spaces passes,
// while 101 letters is refused.
Refused tooLong(const QString &text, int max, const QString &caption, const QString &field)
{
    if (text.trimmed().size() <= max)
        return std::nullopt;
    return Refusal{
        QStringLiteral("Save"),
        QStringLiteral("%1 is longer than %2 characters. Shorten it please.").arg(caption).arg(max),
        field};
}

// Blank or whitespace-only text becomes the fallback, so an empty phone is stored as "00"; any
// other text is stored trimmed.
QString orDefault(const QString &text, const QString &fallback)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? fallback : t;
}

// The characters LIKE reads as wildcards, and the escape itself, taken literally.
QString likeLiteral(const QString &text)
{
    // For example, "50%_a" becomes "50\%\_a", so filtered's ESCAPE '\' makes LIKE match those
    // characters as typed.
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

const QString ListJoins = QStringLiteral(" FROM Emp INNER JOIN Designations ON Emp.DgID = "
                                         "Designations.DgID INNER JOIN StaffCateg ON Emp.CID = "
                                         "StaffCateg.CID ");

// The Delete right gets Access::NoDelete and every other right gets Access::NoSave; the refusal
// points at no field.
Refusal noRight(Access::Right right)
{
    return Refusal{
        Access::Title, right == Access::Right::Delete ? Access::NoDelete : Access::NoSave, {}};
}

} // namespace

Refused validate(const QString &eidText, const Employee &e, const QDate &today)
{
    // Checks run in a fixed order and the first failure is returned, so the form shows one refusal
    // at a time. The order is the ID, the required boxes, the lengths, the choices and then the
    // dates.
    if (!parseRecordNumber(eidText))
        return nullValue(QStringLiteral("Employee ID"), FieldEid);
    if (e.name.trimmed().isEmpty())
        return nullValue(QStringLiteral("Employee Name"), FieldName);
    if (e.fatherName.trimmed().isEmpty())
        return nullValue(QStringLiteral("Employee Father Name"), FieldFatherName);
    if (e.academic.trimmed().isEmpty())
        return nullValue(QStringLiteral("Academic Qalification"), FieldAcademic);
    if (e.professional.trimmed().isEmpty())
        return nullValue(QStringLiteral("Professional Qalification"), FieldProfessional);

    // Each row pairs a box with its limit, caption and field, holding references into e and the
    // field constants for the loop below.
    const struct
    {
        const QString &text;
        int max;
        const char *caption;
        const QString &field;
    } boxes[] = {
        {e.name, MaxTextLength, "Name", FieldName},
        {e.fatherName, MaxTextLength, "Father/ Husband Name", FieldFatherName},
        {e.nic, 30, "NIC No", FieldNic},
        {e.phone, 30, "Phone No", FieldPhone},
        {e.address, 200, "Home Address", FieldAddress},
        {e.academic, MaxTextLength, "Accademic", FieldAcademic},
        {e.professional, MaxTextLength, "Professional", FieldProfessional},
        {e.remarks, 200, "Remarks", FieldRemarks},
        {e.smsTo, 40, "SMS to: (Name)", FieldSmsTo},
        {e.smsRelation, 40, "Relation with Staff member", FieldSmsRelation},
        {e.smsContact, 20, "SMS to:Mobile Number", FieldSmsContact},
    };
    // NIC and phone allow 30 characters, address and remarks 200, the SMS name and relation 40,
    // the SMS number 20, and the rest MaxTextLength. An empty box always passes this length check.
    for (const auto &b : boxes)
        if (Refused r = tooLong(b.text, b.max, QString::fromLatin1(b.caption), b.field))
            return r;

    if (!Genders.contains(e.gender))
        return Refusal{QStringLiteral("Gender"), QStringLiteral("Select Male or Female please."),
                       FieldGender};
    // The dates must run in order, with birth strictly before today and appointment strictly after
    // birth. An invalid date fails either check, and a birth date equal to today is refused.
    if (!e.dob.isValid() || e.dob >= today)
        return Refusal{QStringLiteral("Date of Birth"),
                       QStringLiteral("Enter a date of birth before today please."), FieldDob};
    if (!e.doa.isValid() || e.doa <= e.dob)
        return Refusal{QStringLiteral("Date of Appointment"),
                       QStringLiteral("Enter a date of appointment after the date of birth "
                                      "please."),
                       FieldDoa};
    // Only that a category and a designation are picked is checked here; saveEmployee checks that
    // they belong together.
    if (!parseRecordNumber(e.categoryId.toString()))
        return Refusal{QStringLiteral("Null Value"), QStringLiteral("Select Staff Category Please"),
                       FieldCategory};
    if (!parseRecordNumber(e.designationId.toString()))
        return Refusal{QStringLiteral("Null Value"), QStringLiteral("Select Designation Please"),
                       FieldDesignation};
    // BPS must lie from MinBps to MaxBps inclusive.
    if (e.bps < MinBps || e.bps > MaxBps)
        return Refusal{QStringLiteral("BPS"),
                       QStringLiteral("BPS must be from %1 to %2.").arg(MinBps).arg(MaxBps),
                       FieldBps};
    if (!MaritalStatuses.contains(e.maritalStatus))
        return Refusal{QStringLiteral("Marital Status"),
                       QStringLiteral("Select a marital status from the list please."),
                       FieldMaritalStatus};
    // A leaving date is demanded only of an inactive employee. It may fall on the appointment date
    // itself but not before it.
    if (!e.active && (!e.leavingDate.isValid() || e.leavingDate < e.doa))
        return Refusal{QStringLiteral("Leaving Date"),
                       QStringLiteral("Enter a leaving date on or after the date of appointment "
                                      "please."),
                       FieldLeavingDate};
    return std::nullopt;
}

// Runs after validate, so the names and qualifications are already known to be non-empty. Phone,
// NIC and address get placeholders when blank, and an active employee loses any leaving date and
// has the remarks reset to "...".
void fillDefaults(Employee &e)
{
    e.name = e.name.trimmed();
    e.fatherName = e.fatherName.trimmed();
    e.phone = orDefault(e.phone, QStringLiteral("00"));
    e.address = orDefault(e.address, QStringLiteral("Non"));
    e.nic = orDefault(e.nic, QStringLiteral("00"));
    e.academic = e.academic.trimmed();
    e.professional = e.professional.trimmed();
    e.smsTo = e.smsTo.trimmed();
    e.smsRelation = e.smsRelation.trimmed();
    e.smsContact = e.smsContact.trimmed();
    if (e.active) {
        e.leavingDate = QDate();
        e.remarks = QStringLiteral("...");
    } else {
        e.remarks = orDefault(e.remarks, QStringLiteral("..."));
    }
}

SaveResult saveEmployee(Session &session, const QString &eidText, Employee e,
                        std::optional<qint64> loadedEid, const PhotoChange &photo)
{
    SaveResult result;
    // Every refusal is returned in result.refusal with nothing written, and the right is checked
    // before any input is looked at.
    if (!Access::has(session, RightsSection, Access::Right::Save)) {
        result.refusal = noRight(Access::Right::Save);
        return result;
    }
    if ((result.refusal = validate(eidText, e, session.today())))
        return result;
    if ((result.refusal = CheckPictureChange(photo)))
        return result;
    // validate has already accepted the ID text, so the dereference has a value.
    e.eid = *parseRecordNumber(eidText);
    fillDefaults(e);
    // editing means the form still shows the record it loaded. Typing a different ID turns the
    // save into a new registration for that ID.
    const bool editing = loadedEid && *loadedEid == e.eid;

    Database &db = session.db();
    Transaction tx(db);
    // The lookup runs inside the transaction, so the exists decision and the write below see the
    // same Emp rows.
    SqlQuery existing(db, QStringLiteral("SELECT Name, FName FROM Emp WHERE EID = ?"));
    existing.exec({e.eid});
    const bool exists = existing.next();
    // An existing EID is updated only when it is the loaded one. For example, if record 12 was
    // loaded and the ID was changed to 15, which belongs to someone else, the save is refused and
    // names that person.
    if (exists && !editing) {
        // never overwrite another employee's record from a new registration
        result.refusal = Refusal{
            QStringLiteral("Save"),
            QStringLiteral("Employee ID %1 already belongs to %2 (%3). Nothing was saved. Press "
                           "Enter in Employee ID to open that record, or take another Employee "
                           "ID.")
                .arg(e.eid)
                .arg(existing.value(0).toString(), existing.value(1).toString()),
            FieldEid};
        return result;
    }
    SqlQuery designation(db, QStringLiteral("SELECT CID FROM Designations WHERE DgID = ?"));
    designation.exec({e.designationId.toLongLong()});
    // The designation must exist and its CID must equal the chosen category. A missing designation
    // and a mismatch get the same refusal.
    if (!designation.next() || designation.value(0).toLongLong() != e.categoryId.toLongLong()) {
        result.refusal = Refusal{QStringLiteral("Null Value"),
                                 QStringLiteral("Select a Designation of the Staff Category "
                                                "Please"),
                                 FieldDesignation};
        return result;
    }

    // An active employee gets a null date for DORet, and an inactive one gets the validated
    // leaving date.
    const QVariant leaving =
        e.active ? QVariant(QMetaType(QMetaType::QDate)) : QVariant(e.leavingDate);
    // The values follow the column order of both the UPDATE and the INSERT, with EID last, where
    // it serves as the WHERE value or the final column. Reordering any one of the three means
    // reordering all three together.
    const QVariantList values = {e.name,
                                 e.fatherName,
                                 e.dob,
                                 e.doa,
                                 e.phone,
                                 e.address,
                                 e.gender,
                                 e.nic,
                                 e.academic,
                                 e.professional,
                                 e.active ? 1 : 0,
                                 e.categoryId.toLongLong(),
                                 e.designationId.toLongLong(),
                                 e.bps,
                                 e.maritalStatus,
                                 e.smsTo,
                                 e.smsRelation,
                                 e.smsContact,
                                 leaving,
                                 e.remarks,
                                 e.eid};
    if (exists)
        db.exec(QStringLiteral("UPDATE Emp SET Name = ?, FName = ?, DoB = ?, DOA = ?, PhNo = ?, "
                               "Address = ?, Gender = ?, NIC = ?, Academic = ?, Prof = ?, ACT = ?, "
                               "CID = ?, DgID = ?, BPS = ?, MStatus = ?, SMSTo = ?, SMSRel = ?, "
                               "SMSContact = ?, DORet = ?, RetRem = ? WHERE EID = ?"),
                values);
    else
        db.exec(QStringLiteral("INSERT INTO Emp (Name, FName, DoB, DOA, PhNo, Address, Gender, "
                               "NIC, Academic, Prof, ACT, CID, DgID, BPS, MStatus, SMSTo, SMSRel, "
                               "SMSContact, DORet, RetRem, EID) VALUES "
                               "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                values);

    // one salary sheet per employee, opened at registration; the name follows the record
    db.exec(QStringLiteral("INSERT INTO BalSheet (EID, Name, Pay, DAdv, DOP, Dother, PrevC, "
                           "Pother, DSec, ACT, USR) VALUES (?, ?, 0, 0, 0, 0, 0, 0, 0, 1, ?) "
                           "ON CONFLICT (EID) DO UPDATE SET Name = excluded.Name"),
            {e.eid, e.name, session.CurUserName});

    // The photo change is applied within the same transaction as the record, before the commit.
    ApplyPictureChange(db, StaffPictures(), e.eid, photo);
    tx.commit();

    // registered tells the caller that a new EID was inserted rather than an existing one updated.
    result.registered = !exists;
    result.eid = e.eid;
    return result;
}

std::optional<Employee> loadEmployee(Database &db, qint64 eid)
{
    // Columns are read by name, so the column order of Emp does not matter here.
    SqlQuery q(db, QStringLiteral("SELECT * FROM Emp WHERE EID = ?"));
    q.exec({eid});
    if (!q.next())
        return std::nullopt;
    Employee e;
    e.eid = eid;
    const auto text = [&q](const char *column) {
        return q.value(QString::fromLatin1(column)).toString();
    };
    e.name = text("Name");
    e.fatherName = text("FName");
    e.gender = text("Gender");
    e.nic = text("NIC");
    e.phone = text("PhNo");
    e.address = text("Address");
    e.dob = q.value(QStringLiteral("DoB")).toDate();
    e.doa = q.value(QStringLiteral("DOA")).toDate();
    e.academic = text("Academic");
    e.professional = text("Prof");
    e.categoryId = q.value(QStringLiteral("CID"));
    e.designationId = q.value(QStringLiteral("DgID"));
    e.bps = q.value(QStringLiteral("BPS")).toInt(); // null shows 0
    e.maritalStatus = text("MStatus");
    // A null ACT loads as active; only a stored 0 means inactive.
    e.active = q.isNull(QStringLiteral("ACT")) || q.value(QStringLiteral("ACT")).toInt() != 0;
    e.leavingDate = q.value(QStringLiteral("DORet")).toDate();
    e.remarks = text("RetRem");
    // Null SMS columns load as ".." or "00" placeholders, while other null text columns load as
    // empty text.
    e.smsTo = q.isNull(QStringLiteral("SMSTo")) ? QStringLiteral("..") : text("SMSTo");
    e.smsRelation = q.isNull(QStringLiteral("SMSRel")) ? QStringLiteral("..") : text("SMSRel");
    e.smsContact =
        q.isNull(QStringLiteral("SMSContact")) ? QStringLiteral("00") : text("SMSContact");
    return e;
}

// Only proposes the next EID. If another registration takes it first, saveEmployee's exists check
// refuses the save.
qint64 nextEid(Database &db)
{
    return PeekNextSerial(db, QStringLiteral("Emp"), QStringLiteral("EID"));
}

Refused setMonthlyPay(Session &session, qint64 eid, const QString &payText)
{
    // The monthly pay is guarded by the StaffAccounts section rather than this namespace's
    // RightsSection.
    if (!Access::has(session, Access::RightsSection::StaffAccounts, Access::Right::Save))
        return noRight(Access::Right::Save);
    const std::optional<qint64> pay = parseMoney(payText);
    // The refusal echoes the typed text, trimmed and cut to 40 characters.
    if (!pay)
        return Refusal{QStringLiteral("Monthly Salary"),
                       QStringLiteral("\"%1\" is not an amount: type the monthly salary in digits "
                                      "0-9, e.g. 25000 (%2).")
                           .arg(payText.trimmed().left(40), moneyRangeText()),
                       FieldPay};
    Database &db = session.db();
    Transaction tx(db);
    // Exactly one salary sheet row is required. An EID with none, such as one never registered, is
    // refused and nothing is updated.
    if (CountRecords(db, QStringLiteral("BalSheet"), QStringLiteral("EID = ?"), {eid}) != 1)
        return Refusal{QStringLiteral("Monthly Salary"),
                       QStringLiteral("Employee %1 has no salary sheet.").arg(eid), FieldEid};
    db.exec(QStringLiteral("UPDATE BalSheet SET Pay = ? WHERE EID = ?"), {*pay, eid});
    tx.commit();
    return std::nullopt;
}

QByteArray readPhoto(Database &db, qint64 eid)
{
    return ReadPersonPicture(db, StaffPictures(), eid);
}

Refused storePhoto(Session &session, qint64 eid, const PhotoChange &change)
{
    // Removing a photo needs the Delete right, while adding or replacing one needs the Save right.
    const Access::Right right =
        change.action == PhotoChange::Action::Remove ? Access::Right::Delete : Access::Right::Save;
    if (!Access::has(session, RightsSection, right))
        return noRight(right);
    if (Refused refusal = CheckPictureChange(change))
        return refusal;
    Database &db = session.db();
    Transaction tx(db);
    // The employee must exist before a photo is attached, and the check shares the transaction
    // with the picture write.
    if (CountRecords(db, QStringLiteral("Emp"), QStringLiteral("EID = ?"), {eid}) == 0)
        return Refusal{QStringLiteral("Employee"),
                       QStringLiteral("Employee with ID :%1 does not exists").arg(eid), FieldEid};
    ApplyPictureChange(db, StaffPictures(), eid, change);
    tx.commit();
    return std::nullopt;
}

QString photoFileName(qint64 eid, const QString &name)
{
    return PictureFileName(eid, name);
}

QString photoFolderName(qint64 eid, const QString &name)
{
    return PictureFolderName(eid, name);
}

QString exportPhoto(Database &db, qint64 eid, const QString &name, const QString &baseFolder)
{
    return ExportPersonPicture(db, StaffPictures(), eid, name, baseFolder);
}

namespace {
Query filtered(Database &db, const QString &select, bool activeOnly, const QString &text)
{
    Query q;
    // activeOnly keeps rows with any non-zero ACT. Otherwise WHERE 1 = 1 is used, so the name
    // condition can always start with AND.
    q.sql = select + ListJoins +
            (activeOnly ? QStringLiteral("WHERE Emp.ACT <> 0") : QStringLiteral("WHERE 1 = 1"));
    const QString typed = text.trimmed();
    if (!typed.isEmpty()) {
        // The typed text is matched as a prefix: "ah" is bound as "ah%", compared with the
        // dialect's ilike operator and escaped by likeLiteral.
        q.sql += QStringLiteral(" AND Emp.Name %1 ? ESCAPE '\\'").arg(db.dialect().ilike());
        q.binds << likeLiteral(typed) + QLatin1Char('%');
    }
    q.sql += QStringLiteral(" ORDER BY Emp.EID");
    return q;
}
} // namespace

Query listQuery(Database &db, bool activeOnly, const QString &text)
{
    // The same filter feeds the grid and employeeListReport, so the printed list holds the same
    // rows as the grid, with fewer columns.
    return filtered(db,
                    QStringLiteral("SELECT Emp.EID, Emp.Name, Designations.Designation, Emp.BPS, "
                                   "Emp.DOA, Emp.PhNo, Emp.Address, StaffCateg.CategName, "
                                   "Emp.ACT"),
                    activeOnly, text);
}

ReportRequest employeeListReport(Database &db, bool activeOnly, const QString &text)
{
    const Query q = filtered(db,
                             QStringLiteral("SELECT Emp.EID, Emp.Name, Emp.FName, "
                                            "Designations.Designation, Emp.PhNo, Emp.DOA"),
                             activeOnly, text);
    ReportRequest r;
    r.layout = QStringLiteral("rptEmp");
    r.sql = q.sql;
    r.binds = q.binds;
    return r;
}

ReportRequest employeeInformationReport(bool activeOnly)
{
    ReportRequest r;
    r.layout = QStringLiteral("rptEmployee");
    // Here activeOnly means exactly ACT = 1, and there is no name filter. The trailing space keeps
    // ORDER BY apart from the condition.
    r.sql = QStringLiteral("SELECT Emp.EID, Emp.Name, Emp.FName, Designations.Designation, "
                           "Emp.BPS, Emp.PhNo, Emp.Address, Emp.DOA, Emp.Prof") +
            ListJoins + (activeOnly ? QStringLiteral("WHERE Emp.ACT = 1 ") : QString()) +
            QStringLiteral("ORDER BY Emp.EID");
    SetReportHeader(r);
    return r;
}

} // namespace StaffRecords
