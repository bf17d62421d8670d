#pragma once

#include "core/Refusal.h"
#include "core/RightsSection.h"
#include "core/pictures/PersonPicture.h"
#include "core/report/ReportRequest.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <optional>

class Database;
class Session;

// Staff registration: validation, defaults, saving with the salary sheet and the photograph,
// loading, the staff list and its reports. Rights are those of rights section 12.
namespace StaffRecords {

inline constexpr Access::RightsSection RightsSection = Access::RightsSection::StaffBasics;

// Field names a refusal points at.
inline const QString FieldEid = QStringLiteral("EID");
inline const QString FieldName = QStringLiteral("Name");
inline const QString FieldFatherName = QStringLiteral("FName");
inline const QString FieldGender = QStringLiteral("Gender");
inline const QString FieldNic = QStringLiteral("NIC");
inline const QString FieldPhone = QStringLiteral("PhNo");
inline const QString FieldAddress = QStringLiteral("Address");
inline const QString FieldDob = QStringLiteral("DoB");
inline const QString FieldDoa = QStringLiteral("DOA");
inline const QString FieldAcademic = QStringLiteral("Academic");
inline const QString FieldProfessional = QStringLiteral("Prof");
inline const QString FieldCategory = QStringLiteral("CID");
inline const QString FieldDesignation = QStringLiteral("DgID");
inline const QString FieldBps = QStringLiteral("BPS");
inline const QString FieldMaritalStatus = QStringLiteral("MStatus");
inline const QString FieldLeavingDate = QStringLiteral("DORet");
inline const QString FieldRemarks = QStringLiteral("RetRem");
inline const QString FieldSmsTo = QStringLiteral("SMSTo");
inline const QString FieldSmsRelation = QStringLiteral("SMSRel");
inline const QString FieldSmsContact = QStringLiteral("SMSContact");
inline const QString FieldPay = QStringLiteral("Pay");

inline const QStringList Genders = {QStringLiteral("Male"), QStringLiteral("Female")};
inline const QStringList MaritalStatuses = {QStringLiteral("Single"), QStringLiteral("Engaged"),
                                            QStringLiteral("Married"), QStringLiteral("Divorced"),
                                            QStringLiteral("Widow")};
inline constexpr int MinBps = 1;
inline constexpr int MaxBps = 20;
inline constexpr int DefaultBps = 15;

struct Employee
{
    qint64 eid = 0;
    QString name;
    QString fatherName;
    QString gender = QStringLiteral("Male");
    QString nic;
    QString phone;
    QString address;
    QDate dob;
    QDate doa;
    QString academic;
    QString professional;
    QVariant categoryId;    // StaffCateg.CID
    QVariant designationId; // Designations.DgID, of that category
    int bps = DefaultBps;
    QString maritalStatus = QStringLiteral("Single");
    bool active = true;
    QDate leavingDate; // read only when not active
    QString remarks;   // the same
    QString smsTo;
    QString smsRelation;
    QString smsContact;
};

// The record's own checks, in the order the form reports them; today bounds the dates.
Refused validate(const QString &eidText, const Employee &employee, const QDate &today);
// The office's fill-in values for the boxes left empty ("00", "Non", "...").
void fillDefaults(Employee &employee);

// What happens to the photograph when the record is saved.
using PhotoChange = PictureChange;

struct SaveResult
{
    Refused refusal;         // set when nothing was written
    bool registered = false; // a new employee (with a new salary sheet)
    qint64 eid = 0;
};

// Saves the employee, opens the salary sheet of a new one (all amounts 0, made by
// CurUserName) and applies the photograph, in one transaction (Save right). loadedEid is
// the employee the form loaded, if any: any other ID registers a new employee and is
// refused when it already belongs to one, active or left. Database errors throw.
SaveResult saveEmployee(Session &session, const QString &eidText, Employee employee,
                        std::optional<qint64> loadedEid, const PhotoChange &photo = {});

std::optional<Employee> loadEmployee(Database &db, qint64 eid);
qint64 nextEid(Database &db);

// The monthly pay on the employee's salary sheet, as typed (staff accounts' Save right).
// Amounts outside the money range, negatives and text are refused.
Refused setMonthlyPay(Session &session, qint64 eid, const QString &payText);

// Photograph: held to the students' size (CheckPictureSize), so a staff photograph stays
// as small as the identity cards and pay slips that print it need.
QByteArray readPhoto(Database &db, qint64 eid);
// Replaces (Save right) or removes (Delete right) a saved employee's photograph at once;
// a picture too large is refused.
Refused storePhoto(Session &session, qint64 eid, const PhotoChange &change);
// "(7-Sadia Khan).jpg" in the folder "7 Sadia Khan": never a path separator or "..".
QString photoFileName(qint64 eid, const QString &name);
QString photoFolderName(qint64 eid, const QString &name);
// Writes the photograph to <baseFolder>/Staff Images/<folder>/<file> and returns the path;
// empty when there is none. File errors throw std::runtime_error.
QString exportPhoto(Database &db, qint64 eid, const QString &name, const QString &baseFolder);

// A query with its bound values.
struct Query
{
    QString sql;
    QVariantList binds;
};
// The registration form's list: employees whose name starts with text (letter case
// ignored; wildcards are plain characters), only active ones when activeOnly.
Query listQuery(Database &db, bool activeOnly, const QString &text);
// rptEmp: the same filter; rptEmployee: every employee (active ones when activeOnly).
ReportRequest employeeListReport(Database &db, bool activeOnly, const QString &text);
ReportRequest employeeInformationReport(bool activeOnly);

} // namespace StaffRecords
