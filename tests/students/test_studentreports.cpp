/*
 * Renders each student report against a seeded demo school and checks that every one builds rows,
 * paints at least one PDF page and carries the expected data. One helper builds a freshly
 * installed database holding 40 demo students as of a fixed date. Another paints a ReportDocument
 * into a throwaway PDF to count its pages. Each test gets a ReportRequest from a
 * StudentReportRequests factory, passes it to ReportDocument::build, then inspects the result
 * through its HTML or CSV export or its groups. Factories that take a student ID are also checked
 * to return an empty optional for an unknown student.
 */
#include "TestDb.h"
#include "TestImages.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/SqlQuery.h"
#include "core/gui/report/ShowReport.h"
#include "core/pictures/Pictures.h"
#include "core/report/ReportDocument.h"
#include "core/report/ReportFormats.h"
#include "students/StudentReportRequests.h"
#include "tools/demo/DemoSchool.h"

#include <QBuffer>
#include <QImage>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

using namespace StudentReportRequests;

namespace {
// A fixed date keeps the demo data, and anything derived from it, the same on every run.
const QDate Today(2025, 6, 15);

// Each call creates its own installed database. Edits made by one test, such as the vehicle and
// fee inserts, therefore never reach another test.
std::unique_ptr<Database> demoSchool()
{
    auto db = TestDb::createInstalled();
    DemoOptions opt;
    opt.students = 40;
    opt.today = Today;
    fillDemoSchool(*db, opt);
    return db;
}

// The PDF is written inside a temporary directory that is removed on return. The value PaintReport
// returns is used as the page count, and margins are set on the writer before painting.
int pagesOf(const ReportDocument &doc)
{
    QTemporaryDir dir;
    QPdfWriter pdf(dir.filePath("r.pdf"));
    SetReportMargins(pdf);
    return PaintReport(doc, pdf);
}
} // namespace

class TestStudentReports : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

    void everyReportRendersOnTheDemoSchool()
    {
        auto db = demoSchool();
        Session session(*db);
        // Loads the session globals, among them SchoolName and SchoolAddress, which the
        // admission-form requests below take as arguments.
        session.loadGlobals();
        // Gives student 3 two fee months, one fully received and one left as a balance, so that
        // the fee record compared further down has exactly two rows.
        db->exec(
            "INSERT INTO MonthFee (STID, SNO, Mont, Total, Prev, Rec, Bal, FRecpt) VALUES "
            "(3, 1, 'May-2025', 2000, 0, 2000, 0, 11), (3, 2, 'Jun-2025', 2000, 0, 0, 2000, 0)");
        // MIN(STID) picks the lowest student that belongs to a sibling group. The check below
        // fails if the demo data produced no sibling links.
        const qint64 withSiblings = db->scalar("SELECT MIN(STID) FROM Sibling").toLongLong();
        QVERIFY(withSiblings > 0);

        // Each name is used only in failure messages. An empty optional means the factory refused
        // its arguments, which the loop treats as a failure.
        const QList<std::pair<QString, std::optional<ReportRequest>>> requests = {
            {"rptClass", classReport()},
            {"rptSect", sectionReport()},
            {"rptPADF1", admissionForm(*db, 3, session.SchoolName, session.SchoolAddress)},
            {"rptAdmFF", filledAdmissionForm(*db, 3, session.SchoolName, session.SchoolAddress)},
            {"rptProfile", profile(*db, withSiblings)},
            {"rptStFee", feeRecord(*db, 3)},
            {"rptRout", routeReport()},
            {"rptVeh", vehicleReport()},
            {"rptVehTime", timingReport()},
        };
        // Every report must have a request, build at least one row and paint at least one page.
        for (const auto &[name, request] : requests) {
            QVERIFY2(request, qPrintable(name));
            const ReportDocument doc = ReportDocument::build(*db, *request);
            QVERIFY2(doc.rowCount() > 0, qPrintable(name));
            QVERIFY2(pagesOf(doc) >= 1, qPrintable(name));
        }

        const ReportDocument fees = ReportDocument::build(*db, *feeRecord(*db, 3));
        QCOMPARE(fees.rowCount(), 2);
        // Matches the student ID header text exactly, including its two trailing spaces.
        QVERIFY(ReportToHtml(fees).contains(QStringLiteral("STID : 3  ")));
        const ReportDocument sib = ReportDocument::build(*db, *profile(*db, withSiblings));
        // the sibling sub-report lists every member of the group, the student included
        const QString sibHtml = ReportToHtml(sib);
        // Reaches every name in the chosen student's group by going from the Sibling link table to
        // StdSibling through the shared SBGID.
        SqlQuery members(*db, "SELECT Name FROM StdSibling WHERE SBGID IN "
                              "(SELECT SBGID FROM Sibling WHERE STID = ?)");
        members.exec({withSiblings});
        int count = 0;
        for (; members.next(); ++count) {
            const QString name = members.value(0).toString();
            // Names are escaped before searching because the HTML holds them in escaped form.
            QVERIFY2(sibHtml.contains(HtmlEscape(name)), qPrintable(name));
        }
        // At least two names shows that the group holds more than the student alone.
        QVERIFY(count >= 2);

        // ID 999 lies past the 40 demo students, so each factory that takes a student ID returns
        // no request.
        QVERIFY(!admissionForm(*db, 999, {}, {}));
        QVERIFY(!profile(*db, 999));
        QVERIFY(!feeRecord(*db, 999));
    }

    void admissionFormIsOnePagePerStudent()
    {
        auto db = demoSchool();
        // The IDs cover the first, some middle and the last demo student. The blank and the filled
        // admission form must each be one row on one page.
        for (qint64 stid : {1, 7, 23, 40}) {
            const auto request = admissionForm(*db, stid, "Green Valley School", "Main Road");
            QVERIFY(request);
            const ReportDocument doc = ReportDocument::build(*db, *request);
            QCOMPARE(doc.rowCount(), 1);
            QCOMPARE(pagesOf(doc), 1);
            QCOMPARE(pagesOf(ReportDocument::build(*db, *filledAdmissionForm(*db, stid, "G", "M"))),
                     1);
        }
    }

    // The photograph prints on the student's printouts; a signature only while its
    // institution row says so.
    void printoutsCarryThePhotographAndEnabledSignatures()
    {
        auto db = demoSchool();
        // Solid fills of different colours give three distinct PNG byte strings, so each picture
        // can be told apart by its base64 text.
        const auto png = [](Qt::GlobalColor colour) { return pngOf(colour, 40, 50); };
        const QByteArray photo = png(Qt::blue);
        const QByteArray principal = png(Qt::red);
        const QByteArray incharge = png(Qt::green);
        // The photograph belongs to student 7 in StdPic. The two signatures go on info rows 2 and
        // 3, whose CHK values below decide which of them prints.
        StorePicture(*db, photo, "StdPic", "STID", 7);
        StorePicture(*db, principal, "info", "SNO", 2);
        StorePicture(*db, incharge, "info", "SNO", 3);
        db->exec("UPDATE info SET CHK = 1 WHERE SNO = 2");
        db->exec("UPDATE info SET CHK = 0 WHERE SNO = 3");
        // Pictures are embedded in the HTML as base64, so finding the encoded bytes shows the
        // picture was included.
        const auto embedded = [](const QByteArray &bytes) {
            return QString::fromLatin1(bytes.toBase64());
        };

        const ReportDocument profileDoc = ReportDocument::build(*db, *profile(*db, 7));
        const QString html = ReportToHtml(profileDoc);
        QVERIFY(html.contains(embedded(photo)));
        QVERIFY(html.contains(embedded(principal)));
        // Row 3 has CHK = 0, so its signature is left out.
        QVERIFY(!html.contains(embedded(incharge)));
        QCOMPARE(pagesOf(profileDoc), 1);
        // Both the blank and the filled admission form must carry the photograph and still fit on
        // one page.
        for (const auto &request :
             {admissionForm(*db, 7, "G", "M"), filledAdmissionForm(*db, 7, "G", "M")}) {
            const ReportDocument doc = ReportDocument::build(*db, *request);
            QVERIFY(ReportToHtml(doc).contains(embedded(photo)));
            QCOMPARE(pagesOf(doc), 1);
        }
        // a student without a photograph prints no picture in its place
        QVERIFY(
            !ReportToHtml(ReportDocument::build(*db, *profile(*db, 8))).contains(embedded(photo)));
    }

    void vehicleReportLeavesOutVehiclesWithoutActiveStudents()
    {
        auto db = demoSchool();
        // Vehicle 9 has a timing row but no riders, so only the active-student rule can keep it
        // out of the report.
        db->exec("INSERT INTO Transport (VID, VRegNo, VTYPe, DriverName, Contact, Rout) "
                 "VALUES (9, 'EMPTY-9', 'Van', 'Idle', '00', 1)");
        db->exec("INSERT INTO TranspTime (VID, StopName, DepTime, ArvTime) VALUES (9, 'ABC', '6.30 "
                 "AM', '2.00 PM')");
        // vehicle 2's riders have all left
        db->exec("UPDATE Student SET ACT = 0 WHERE BusID = 2");

        const ReportDocument doc = ReportDocument::build(*db, vehicleReport());
        const QString csv = ReportToCsv(doc);
        QVERIFY(!csv.contains("EMPTY-9"));
        // Vehicle 2 has riders, but none of them is active, so its registration number must be
        // absent too.
        QVERIFY(!csv.contains(LookupValue(*db, "Transport", "VRegNo", "VID = 2").toString()));
        const qint64 riders = CountRecords(*db, "Student", "ACT = 1 AND BusID > 0");
        QVERIFY(riders > 0);
        qint64 listed = 0;
        // Column 6 of each row in the first group holds that vehicle's rider count. Summed, the
        // counts must equal every active student who has a bus.
        for (const QVariantList &row : doc.groups().first().rows)
            listed += row.at(6).toLongLong();
        QCOMPARE(listed, riders);
        // The report holds one row per vehicle that still has active riders.
        QCOMPARE(doc.rowCount(), int(db->scalar("SELECT COUNT(DISTINCT BusID) FROM Student "
                                                "WHERE ACT = 1 AND BusID > 0")
                                         .toLongLong()));
    }

    void sectionsPrintUnderTheirClass()
    {
        // No demo data is loaded here, so these class and section rows are the only ones present.
        auto db = TestDb::createInstalled();
        db->exec("INSERT INTO Classes (ClassID, Name) VALUES (1, 'Nursery'), (2, 'Prep')");
        // The Nursery section is inserted between two Prep sections. The CSV therefore shows
        // whether sections are grouped under their class rather than printed in insertion order.
        db->exec(
            "INSERT INTO Sect (SecID, NAME, ClassID, SecGender) VALUES (5, 'Rose', 2, 'Girls'), "
            "(6, 'Tulip', 1, 'Boys'), (7, 'Lily', 2, 'Mixed')");
        const QStringList lines = ReportToCsv(ReportDocument::build(*db, sectionReport()))
                                      .split('\n', Qt::SkipEmptyParts);
        // The output is a first line, which is not inspected, plus one line per section.
        // SkipEmptyParts drops any empty piece left by the split.
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines.at(1).startsWith("Nursery") && lines.at(1).contains("Tulip"));
        QVERIFY(lines.at(2).startsWith("Prep") && lines.at(2).contains("Rose"));
        QVERIFY(lines.at(3).startsWith("Prep") && lines.at(3).contains("Lily"));
    }
};

// QTEST_MAIN supplies the GUI application object that image handling and PDF painting rely on.
QTEST_MAIN(TestStudentReports)
#include "test_studentreports.moc"
