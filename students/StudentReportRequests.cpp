/*
 * Builds the ReportRequests for single-student printouts and for the class, section and transport
 * lists. The request() and studentRequest() helpers fill the layout and SQL, binding the STID for
 * per-student layouts. Per-student builders first confirm that the student exists in QStudent and
 * return nullopt otherwise; the registry turns that into an error. Pictures such as the
 * photograph, signatures and heading are read here and attached to the request by name.
 */
#include "StudentReportRequests.h"

#include "ClassSetup.h"
#include "TransportSetup.h"

#include "core/InfoRow.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"
#include "core/pictures/Pictures.h"
#include "core/report/ReportDocument.h"

namespace StudentReportRequests {

QByteArray photograph(Database &db, qint64 stid)
{
    return ReadPicture(db, QStringLiteral("StdPic"), QStringLiteral("STID"), stid);
}

QByteArray signature(Database &db, InfoRow row)
{
    // A signature prints only when the info row's CHK flag is 1. Otherwise an empty byte array is
    // attached, so no picture prints.
    if (LookupValue(db, QStringLiteral("info"), QStringLiteral("CHK"), QStringLiteral("SNO = ?"),
                    {infoSno(row)})
            .toInt() != 1)
        return {};
    return ReadPicture(db, QStringLiteral("info"), QStringLiteral("SNO"), infoSno(row));
}

namespace {
ReportRequest request(const QString &layout, const QString &sql)
{
    ReportRequest r;
    r.layout = layout;
    r.sql = sql;
    return r;
}

// One student's printout: sql's one bound value is the student.
ReportRequest studentRequest(const QString &layout, const QString &sql, qint64 stid)
{
    ReportRequest r = request(layout, sql);
    r.binds = {stid};
    return r;
}

bool studentExists(Database &db, qint64 stid)
{
    // Checked against QStudent, the same source the admission queries read.
    return CountRecords(db, QStringLiteral("QStudent"), QStringLiteral("StID = ?"), {stid}) > 0;
}

QString yesNo(bool b)
{
    return b ? QStringLiteral("Yes") : QStringLiteral("No");
}

// An admission form prints the school's lines in labels of its own, so the standard header
// is off. Nothing when there is no such student.
std::optional<ReportRequest> admissionPrintout(Database &db, qint64 stid, const QString &layout,
                                               const QString &sql, const QVariantMap &schoolLines)
{
    if (!studentExists(db, stid))
        return std::nullopt;
    ReportRequest r = studentRequest(layout, sql, stid);
    r.header = false;
    r.labels = schoolLines;
    // The photograph is read from StdPic by STID.
    r.pictures = {{QStringLiteral("photo"), photograph(db, stid)}};
    return r;
}
} // namespace

ReportRequest classReport()
{
    return request(QStringLiteral("rptClass"), ClassSetup::classReportSql());
}

ReportRequest sectionReport()
{
    ReportRequest r = request(
        QStringLiteral("rptSect"),
        QStringLiteral("SELECT SecID, NAME, SecGender, ClassID FROM Sect ORDER BY ClassID, SecID"));
    r.groupSql = QStringLiteral("SELECT ClassID, Name FROM Classes ORDER BY ClassID");
    r.groupKey = QStringLiteral("ClassID");
    r.detailKey = QStringLiteral("ClassID");
    SetReportHeader(r);
    return r;
}

std::optional<ReportRequest> admissionForm(Database &db, qint64 stid, const QString &schoolName,
                                           const QString &schoolAddress)
{
    std::optional<ReportRequest> r = admissionPrintout(
        db, stid, QStringLiteral("rptPADF1"),
        QStringLiteral("SELECT StID, Name, FName, Gender, DOB, DOB AS DOB2, Address, FOccupation, "
                       "Religion, CellNo, ClassName, LastClass, LastSchool, "
                       "CASE WHEN BusID > 0 THEN 'Yes' ELSE 'No' END AS BusID, DOA "
                       "FROM QStudent WHERE StID = ?"),
        {{QStringLiteral("LbSchoolName"), schoolName},
         {QStringLiteral("LbSchoolAddress"), schoolAddress}});
    if (r)
        r->pictures.insert(QStringLiteral("heading"),
                           ReadPicture(db, QStringLiteral("info"), QStringLiteral("SNO"),
                                       infoSno(InfoRow::SlcHeading)));
    return r;
}

std::optional<ReportRequest> filledAdmissionForm(Database &db, qint64 stid,
                                                 const QString &schoolName,
                                                 const QString &schoolAddress)
{
    return admissionPrintout(
        db, stid, QStringLiteral("rptAdmFF"),
        QStringLiteral("SELECT ADNo1, ClassName, SchSession, Name, FName, DOB, DOB AS DOB2, "
                       "Nationality, FOccupation, DOB AS DOB3, LastClass, Address, CellNo, "
                       "Contact, FName AS FName2, Name AS Name2, Religion FROM QStudent "
                       "WHERE StID = ?"),
        {{QStringLiteral("Label23"), schoolName}, {QStringLiteral("Label24"), schoolAddress}});
}

std::optional<ReportRequest> profile(Database &db, qint64 stid)
{
    SqlQuery q(db, QStringLiteral("SELECT BusID, Hostel, conc, ADNo1, ADNo2, ADNo3, ADNo4, "
                                  "ADNo5, SchSession FROM QStudent WHERE StID = ?"));
    // The first query reads the values that become labels. No row means no such student, so the
    // method returns nullopt before building anything.
    q.exec({stid});
    if (!q.next())
        return std::nullopt;
    ReportRequest r = studentRequest(
        QStringLiteral("rptProfile"),
        QStringLiteral(
            "SELECT StID, SNO, AdmClass, ClassName, DOA, SecName, Name, DOB, Gender, Religion, "
            "FName, Contact, Guardian, GRDContact, FOccupation, CellNo, Address, LastSchool, "
            "LastClass, SchSession FROM QStudent WHERE StID = ?"),
        stid);
    r.labels[QStringLiteral("LbTransport")] = yesNo(q.value(0).toLongLong() > 0);
    r.labels[QStringLiteral("LbHostel")] = yesNo(q.value(1).toInt() != 0);
    r.labels[QStringLiteral("LbConcession")] = yesNo(q.value(2).toInt() != 0);
    // Columns 3 to 7 are ADNo1 to ADNo5. For example, i = 2 reads column 5 (ADNo3) into LbAdNo3.
    for (int i = 0; i < 5; ++i)
        r.labels[QStringLiteral("LbAdNo%1").arg(i + 1)] = q.value(3 + i).toString();
    r.labels[QStringLiteral("LbSession")] = QStringLiteral("Session : ") + q.value(8).toString();

    // the student's sibling group, the student included
    r.subQueries[QStringLiteral("Siblings")] = {
        QStringLiteral("SELECT STID, Name, FName, ClassName || '-' || SUBSTR(SecName, 1, 1) AS "
                       "ClassSec, SUBSTR(Gender, 1, 1) AS Gender, DoB FROM StdSibling "
                       "WHERE SBGID IN (SELECT SBGID FROM Sibling WHERE STID = ?) "
                       "ORDER BY DoB, STID"),
        {QStringLiteral("StID")}};
    r.pictures = {{QStringLiteral("photo"), photograph(db, stid)},
                  {QStringLiteral("principal"), signature(db, InfoRow::PrincipalSignature)},
                  {QStringLiteral("incharge"), signature(db, InfoRow::AdmissionSignature)}};
    SetReportHeader(r);
    return r;
}

std::optional<ReportRequest> feeRecord(Database &db, qint64 stid)
{
    SqlQuery q(
        db, QStringLiteral("SELECT Name, FName, ClassName, SecName FROM QStudent WHERE StID = ?"));
    q.exec({stid});
    // No QStudent row means nullopt, even though MonthFee is queried separately.
    if (!q.next())
        return std::nullopt;
    ReportRequest r = studentRequest(
        QStringLiteral("rptStFee"),
        QStringLiteral("SELECT SNO, Mont, Total, Prev, Total + Prev AS GTotal, Rec, Bal, FRecpt "
                       "FROM MonthFee WHERE STID = ? ORDER BY SNO"),
        stid);
    // For STID 12 the line reads "STID : 12  <Name>  S/O <FName>,  <Class>-<Section>".
    r.labels = {{QStringLiteral("LbStudent"),
                 QStringLiteral("STID : %1  %2  S/O %3,  %4-%5")
                     .arg(QString::number(stid), q.value(0).toString(), q.value(1).toString(),
                          q.value(2).toString(), q.value(3).toString())}};
    return r;
}

// The three transport lists take their SQL from TransportSetup and have no parameters.
ReportRequest routeReport()
{
    return request(QStringLiteral("rptRout"), TransportSetup::routeReportSql());
}

ReportRequest vehicleReport()
{
    return request(QStringLiteral("rptVeh"), TransportSetup::vehicleReportSql());
}

ReportRequest timingReport()
{
    return request(QStringLiteral("rptVehTime"), TransportSetup::timingReportSql());
}

} // namespace StudentReportRequests
