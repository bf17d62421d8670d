#include "StudentReportRequests.h"

#include "ClassSetup.h"
#include "TransportSetup.h"

#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"
#include "core/pictures/Pictures.h"
#include "core/report/ReportDocument.h"

namespace StudentReportRequests {

namespace {
bool studentExists(Database &db, qint64 stid)
{
    return CountRecords(db, QStringLiteral("QStudent"), QStringLiteral("StID = ?"), {stid}) > 0;
}

QString yesNo(bool b)
{
    return b ? QStringLiteral("Yes") : QStringLiteral("No");
}

QString firstLetter(const QString &text)
{
    return text.trimmed().left(1);
}

QByteArray photograph(Database &db, qint64 stid)
{
    return ReadPicture(db, QStringLiteral("StdPic"), QStringLiteral("STID"), stid);
}

// A signature of the institution rows (2: principal, 3: admission in-charge), printed only
// while its row's check is on.
QByteArray signature(Database &db, int infoRow)
{
    if (LookupValue(db, QStringLiteral("info"), QStringLiteral("CHK"), QStringLiteral("SNO = ?"),
                    {infoRow})
            .toInt() != 1)
        return {};
    return ReadPicture(db, QStringLiteral("info"), QStringLiteral("SNO"), infoRow);
}
} // namespace

ReportRequest classReport()
{
    ReportRequest r;
    r.layout = QStringLiteral("rptClass");
    r.sql = ClassSetup::classReportSql();
    return r;
}

ReportRequest sectionReport()
{
    ReportRequest r;
    r.layout = QStringLiteral("rptSect");
    r.groupSql = QStringLiteral("SELECT ClassID, Name FROM Classes ORDER BY ClassID");
    r.groupKey = QStringLiteral("ClassID");
    r.sql =
        QStringLiteral("SELECT SecID, NAME, SecGender, ClassID FROM Sect ORDER BY ClassID, SecID");
    r.detailKey = QStringLiteral("ClassID");
    SetReportHeader(r);
    return r;
}

std::optional<ReportRequest> admissionForm(Database &db, qint64 stid, const QString &schoolName,
                                           const QString &schoolAddress)
{
    if (!studentExists(db, stid))
        return std::nullopt;
    ReportRequest r;
    r.layout = QStringLiteral("rptPADF1");
    r.sql =
        QStringLiteral("SELECT StID, Name, FName, Gender, DOB, DOB AS DOB2, Address, FOccupation, "
                       "Religion, CellNo, ClassName, LastClass, LastSchool, "
                       "CASE WHEN BusID > 0 THEN 'Yes' ELSE 'No' END AS BusID, DOA "
                       "FROM QStudent WHERE StID = ?");
    r.binds = {stid};
    r.header = false;
    r.labels = {{QStringLiteral("LbSchoolName"), schoolName},
                {QStringLiteral("LbSchoolAddress"), schoolAddress}};
    r.pictures = {{QStringLiteral("photo"), photograph(db, stid)},
                  {QStringLiteral("heading"),
                   ReadPicture(db, QStringLiteral("info"), QStringLiteral("SNO"), 6)}};
    return r;
}

std::optional<ReportRequest> filledAdmissionForm(Database &db, qint64 stid,
                                                 const QString &schoolName,
                                                 const QString &schoolAddress)
{
    if (!studentExists(db, stid))
        return std::nullopt;
    ReportRequest r;
    r.layout = QStringLiteral("rptAdmFF");
    r.sql = QStringLiteral(
        "SELECT ADNo1, ClassName, SchSession, Name, FName, DOB, DOB AS DOB2, "
        "Nationality, FOccupation, DOB AS DOB3, LastClass, Address, CellNo, Contact, "
        "FName AS FName2, Name AS Name2, Religion FROM QStudent WHERE StID = ?");
    r.binds = {stid};
    r.header = false;
    r.labels = {{QStringLiteral("Label23"), schoolName},
                {QStringLiteral("Label24"), schoolAddress}};
    r.pictures = {{QStringLiteral("photo"), photograph(db, stid)}};
    return r;
}

std::optional<ReportRequest> profile(Database &db, qint64 stid)
{
    SqlQuery q(db,
               QStringLiteral(
                   "SELECT QStudent.BusID, QStudent.Hostel, QStudent.conc, QStudent.ADNo1, "
                   "QStudent.ADNo2, QStudent.ADNo3, QStudent.ADNo4, QStudent.ADNo5, "
                   "QStudent.SchSession, Sibling.SBGID FROM QStudent "
                   "LEFT JOIN Sibling ON Sibling.STID = QStudent.StID WHERE QStudent.StID = ?"));
    q.exec({stid});
    if (!q.next())
        return std::nullopt;
    ReportRequest r;
    r.layout = QStringLiteral("rptProfile");
    r.sql = QStringLiteral(
        "SELECT StID, SNO, AdmClass, ClassName, DOA, SecName, Name, DOB, Gender, Religion, "
        "FName, Contact, Guardian, GRDContact, FOccupation, CellNo, Address, LastSchool, "
        "LastClass, SchSession FROM QStudent WHERE StID = ?");
    r.binds = {stid};
    r.labels[QStringLiteral("LbTransport")] = yesNo(q.value(0).toLongLong() > 0);
    r.labels[QStringLiteral("LbHostel")] = yesNo(q.value(1).toInt() != 0);
    r.labels[QStringLiteral("LbConcession")] = yesNo(q.value(2).toInt() != 0);
    for (int i = 0; i < 5; ++i)
        r.labels[QStringLiteral("LbAdNo%1").arg(i + 1)] = q.value(3 + i).toString();
    r.labels[QStringLiteral("LbSession")] = QStringLiteral("Session : ") + q.value(8).toString();

    QStringList lines;
    if (!q.value(9).isNull()) {
        SqlQuery sib(
            db, QStringLiteral(
                    "SELECT STID, Name, FName, ClassName, SecName, Gender, DoB FROM StdSibling "
                    "WHERE SBGID = ? ORDER BY DoB LIMIT %1")
                    .arg(ProfileSiblings));
        sib.exec({q.value(9)});
        while (sib.next()) {
            lines << QStringLiteral("%1   %2   %3   %4-%5   %6   %7")
                         .arg(sib.value(0).toString(), sib.value(1).toString(),
                              sib.value(2).toString(), sib.value(3).toString(),
                              firstLetter(sib.value(4).toString()),
                              firstLetter(sib.value(5).toString()),
                              sib.value(6).toDate().toString(QStringLiteral("dd-MM-yyyy")));
        }
    }
    for (int i = 0; i < ProfileSiblings; ++i)
        r.labels[QStringLiteral("LbSib%1").arg(i + 1)] = i < lines.size() ? lines.at(i) : QString();
    r.pictures = {{QStringLiteral("photo"), photograph(db, stid)},
                  {QStringLiteral("principal"), signature(db, 2)},
                  {QStringLiteral("incharge"), signature(db, 3)}};
    SetReportHeader(r);
    return r;
}

std::optional<ReportRequest> feeRecord(Database &db, qint64 stid)
{
    SqlQuery q(
        db, QStringLiteral("SELECT Name, FName, ClassName, SecName FROM QStudent WHERE StID = ?"));
    q.exec({stid});
    if (!q.next())
        return std::nullopt;
    ReportRequest r;
    r.layout = QStringLiteral("rptStFee");
    r.sql =
        QStringLiteral("SELECT SNO, Mont, Total, Prev, Total + Prev AS GTotal, Rec, Bal, FRecpt "
                       "FROM MonthFee WHERE STID = ? ORDER BY SNO");
    r.binds = {stid};
    r.labels = {{QStringLiteral("LbStudent"),
                 QStringLiteral("STID : %1  %2  S/O %3,  %4-%5")
                     .arg(QString::number(stid), q.value(0).toString(), q.value(1).toString(),
                          q.value(2).toString(), q.value(3).toString())}};
    return r;
}

ReportRequest routeReport()
{
    ReportRequest r;
    r.layout = QStringLiteral("rptRout");
    r.sql = TransportSetup::routeReportSql();
    return r;
}

ReportRequest vehicleReport()
{
    ReportRequest r;
    r.layout = QStringLiteral("rptVeh");
    r.sql = TransportSetup::vehicleReportSql();
    return r;
}

ReportRequest timingReport()
{
    ReportRequest r;
    r.layout = QStringLiteral("rptVehTime");
    r.sql = TransportSetup::timingReportSql();
    return r;
}

} // namespace StudentReportRequests
