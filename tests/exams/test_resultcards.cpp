// Result cards: one page per student with the photograph, the HTML page's escaping and
// pictures, the refusals of what cannot print, and "Update" rebuilding the summaries.
#include "CardFixture.h"
#include "TestImages.h"

#include "core/InfoRow.h"
#include "core/db/DbError.h"
#include "core/db/SqlQuery.h"
#include "core/gui/report/ReportPrintRun.h"
#include "core/jobs/JobContext.h"
#include "core/report/ReportDocument.h"
#include "exams/ResultCards.h"
#include "exams/SummaryUpdate.h"

#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

namespace {

// Looks the program up on PATH; an empty result means it is missing, and the PDF checks are then
// skipped.
bool haveTool(const char *name)
{
    return !QStandardPaths::findExecutable(QLatin1String(name)).isEmpty();
}

// Waits up to 60 seconds. A failed start, a timeout or a non-zero exit all return an empty string,
// so callers see no pages or images rather than an error.
QString runTool(const QString &tool, const QStringList &args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// With "-" as the output file, pdftotext writes to stdout and separates pages with form feeds. Its
// text ends with a form feed, so "a\fb\fc\f" splits into four pieces and the empty last one is
// dropped, leaving three. Empty output gives one empty piece, also dropped, leaving zero pages.
QStringList pdfPages(const QString &path)
{
    QStringList pages =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
            .split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The images of each page as "WIDTHxHEIGHT", from pdfimages -list.
QMap<int, QStringList> pdfImagesByPage(const QString &path)
{
    QMap<int, QStringList> out;
    const QStringList lines = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // mid(2) skips the heading line and the dashed rule of the -list output. Fields 0, 3 and 4 are
    // the page, width and height. Rows whose type is not "image", such as masks, are skipped.
    for (const QString &line : lines.mid(2)) {
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        if (f.size() > 4 && f.at(2) == QLatin1String("image"))
            out[f.at(0).toInt()] << f.at(3) + QLatin1Char('x') + f.at(4);
    }
    return out;
}

// The PDF objects that hold the images of one size ("WIDTHxHEIGHT"), over all pages.
QSet<int> pdfImageObjects(const QString &path, const QString &size)
{
    QSet<int> out;
    const QStringList lines = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines.mid(2)) {
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        if (f.size() > 10 && f.at(2) == QLatin1String("image") &&
            f.at(3) + QLatin1Char('x') + f.at(4) == size)
            out << f.at(10).toInt();
    }
    return out;
}

// Class 1 is fixed. A null secId asks for the whole class, and a section number narrows the choice
// to one section.
ResultCards::Choice classChoice(const CardSchool &s, qint64 exid, const QVariant &secId)
{
    ResultCards::Choice c;
    c.session = s.schSession;
    c.exid = exid;
    c.classId = 1;
    c.secId = secId;
    return c;
}

// Writes the run to path through a job context of the school's connection.
PrintRunResult writeRun(CardSchool &s, const ReportRun &run, const QString &path)
{
    std::atomic_bool cancel = false;
    JobContext job(*s.db, s.session, cancel, [](int, int, const QString &) {});
    return WriteReportRun(job, run, path);
}

// The condition is appended to the SQL as text, so callers pass only fixed conditions and put any
// values in binds.
qint64 summaryCount(Database &db, const QString &where, const QVariantList &binds = {})
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM StdExamSummary WHERE ") + where, binds)
        .toLongLong();
}

} // namespace

class TestResultCards : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        TestDb::requireEngine();
        // Test mode points QStandardPaths at test-only locations, so nothing is written to the
        // user's real folders.
        QStandardPaths::setTestModeEnabled(true);
    }

    void classCertificatesPrintOnePageEachWithPhotograph()
    {
        CardSchool s;
        s.addClassResults();
        // The last argument marks whether the signature is checked: the principal's is and the
        // controller's is not, and only checked ones should appear on a card.
        s.setSignature(infoSno(InfoRow::PrincipalSignature), CardSchool::signature(), true);
        s.setSignature(infoSno(InfoRow::ExamControllerSignature), CardSchool::otherSignature(),
                       false);

        const ResultCards::Choice section = classChoice(s, 2, 1);
        // Section 1 holds students 11 to 13. Without a section, student 14 of section B follows
        // them.
        QCOMPARE(ResultCards::dmcStudents(*s.db, section), (QList<qint64>{11, 12, 13}));
        // the whole class: section A, then B
        QCOMPARE(ResultCards::dmcStudents(*s.db, classChoice(s, 2, {})),
                 (QList<qint64>{11, 12, 13, 14}));

        const ReportRun run = ResultCards::dmcRun(*s.db, section);
        QCOMPARE(run.count, 3);
        // the first card, as read: subject lines, totals in words, positions out of the counts
        const ReportDocument doc = ReportDocument::build(*s.db, run.request(*s.db, s.session, 0));
        // Two detail rows for the first card, one for each subject.
        QCOMPARE(doc.rowCount(), 2);
        const QVariantMap &labels = run.request(*s.db, s.session, 0).labels;
        QCOMPARE(labels.value("Text14").toString(), QStringLiteral("160"));
        QCOMPARE(labels.value("Text7").toString(), QStringLiteral("One Hundred Sixty"));
        QCOMPARE(labels.value("txtPercentage").toString(), QStringLiteral("80.00"));
        // The position texts keep two spaces on each side of "out of", and they are compared
        // exactly: 2nd of 3 in the section, of 4 in the class, of 5 over the school.
        QCOMPARE(labels.value("TxtPinSec").toString(), QStringLiteral("2nd  out of  3"));
        QCOMPARE(labels.value("Text1").toString(), QStringLiteral("2nd  out of  4"));
        QCOMPARE(labels.value("Text3").toString(), QStringLiteral("2nd  out of  5"));
        QCOMPARE(labels.value("txtClassName").toString(), QStringLiteral("One ( A )"));

        // The card checks above do not need poppler, so they still run when the PDF tools are
        // missing.
        if (!haveTool("pdftotext") || !haveTool("pdfimages"))
            QSKIP("poppler-utils are not installed");
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("cards.pdf"));
        const PrintRunResult printed = writeRun(s, run, pdf);
        QCOMPARE(printed.reports, 3);
        QCOMPARE(printed.pages, 3);
        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 3);
        // The pages follow dmcStudents order, 11, 12, 13.
        const char *names[] = {"Ahmed Khan", "Sara Khan", "Ali Raza"};
        for (int i = 0; i < 3; ++i) {
            const QString &page = pages.at(i);
            QVERIFY2(page.contains(QLatin1String(names[i])), qPrintable(page));
            for (const char *shown :
                 {"Detailed Marks Certi" /* pdftotext joins "fi" */, "Exam : Mid Term", "English",
                  "Physics", "Principal / Administrator", "Controller of Examinations"})
                QVERIFY2(page.contains(QLatin1String(shown)), qPrintable(page));
        }
        // The -layout output can put several spaces or a line break between the words of the total
        // in words.
        QVERIFY(pages.at(0).contains(QRegularExpression(QStringLiteral("One Hundred\\s+Sixty"))));
        QVERIFY(pages.at(2).contains(QLatin1String("Fail")));
        // each page: its student's photograph and the checked signature, never the unchecked
        const QMap<int, QStringList> images = pdfImagesByPage(pdf);
        QCOMPARE(images.keys(), (QList<int>{1, 2, 3}));
        for (const QStringList &onPage : images) {
            QCOMPARE(onPage.count(QStringLiteral("40x50")), 1);
            QCOMPARE(onPage.count(QStringLiteral("120x30")), 1);
            QCOMPARE(onPage.count(QStringLiteral("130x30")), 0);
        }
        // the signature of every page is stored once, each photograph once
        QCOMPARE(pdfImageObjects(pdf, QStringLiteral("120x30")).size(), 1);
        QCOMPARE(pdfImageObjects(pdf, QStringLiteral("40x50")).size(), 3);
    }

    void progressReportsShowEveryExaminationOfTheSession()
    {
        CardSchool s;
        s.addClassResults();
        // Exam 0 chooses no single examination, because a progress report lists every examination
        // of the session.
        const ResultCards::Choice section = classChoice(s, 0, 1);
        QCOMPARE(ResultCards::progressStudents(*s.db, section), (QList<qint64>{11, 12, 13}));
        const ReportRun run = ResultCards::progressRun(*s.db, section);
        QCOMPARE(run.count, 3);
        // two examinations of two subjects for the first, one for the third
        QCOMPARE(ReportDocument::build(*s.db, run.request(*s.db, s.session, 0)).rowCount(), 4);
        QCOMPARE(ReportDocument::build(*s.db, run.request(*s.db, s.session, 2)).rowCount(), 2);

        if (!haveTool("pdftotext"))
            QSKIP("poppler-utils are not installed");
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("progress.pdf"));
        QCOMPARE(writeRun(s, run, pdf).pages, 3);
        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 3);
        for (const char *shown : {"Progress Report", "Ahmed Khan", "Exam: First Term",
                                  "Exam: Mid Term", "TOTALS", "Position: 2nd"})
            QVERIFY2(pages.at(0).contains(QLatin1String(shown)), qPrintable(pages.at(0)));
        QVERIFY(pages.at(2).contains(QLatin1String("Ali Raza")));
        // The third student has no First Term result, so that exam must not appear on his page.
        QVERIFY(!pages.at(2).contains(QLatin1String("First Term")));
    }

    void htmlPageEscapesValuesAndWritesPicturesBesideIt()
    {
        CardSchool s;
        // The student's name, the quoted and ampersanded text, the subject name and the school
        // name each carry HTML markup, so every escaping path in the page is exercised.
        s.addStudent(21, QStringLiteral("<script>alert('x')</script>"), 1, 1, 1,
                     CardSchool::redPhoto(), QStringLiteral("O'Brien & \"Sons\""));
        s.addMarks(2, 21, 1, 1, 1, QStringLiteral("اردو <i>"), 100, QStringLiteral("20"), 33);
        s.addMarks(2, 21, 1, 1, 2, QStringLiteral("Maths"), 100, QStringLiteral("90"), 33);
        s.addSummary(2, 21, {55, "Pass", "C", "Satisfactory", "1st", "1st", "1st"});
        s.setSignature(infoSno(InfoRow::PrincipalSignature), CardSchool::signature(), true);
        s.setSignature(infoSno(InfoRow::ExamControllerSignature), CardSchool::otherSignature(),
                       false);
        s.session.SchoolName = QStringLiteral("<b>Green & Valley</b>");

        QTemporaryDir dir;
        const QString path =
            ResultCards::writeHtmlPage(*s.db, s.session, classChoice(s, 2, 1), 2, dir.path());
        // The page is written as DMC1.html inside the given folder, and its pictures go to
        // DMC1_files beside it.
        QCOMPARE(path, dir.filePath(QStringLiteral("DMC1.html")));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(f.readAll());
        QVERIFY(!html.contains(QLatin1String("<script>")));
        QVERIFY(!html.contains(QLatin1String("<i>")));
        QVERIFY(!html.contains(QLatin1String("<b>Green")));
        QVERIFY(html.contains(QLatin1String("&lt;script&gt;")));
        // <, >, & and " are all escaped, and Urdu text passes through unchanged apart from its
        // markup.
        QVERIFY(html.contains(QLatin1String("&lt;b&gt;Green &amp; Valley")));
        QVERIFY(html.contains(QLatin1String("&amp; &quot;Sons&quot;")));
        QVERIFY(html.contains(QStringLiteral("اردو &lt;i&gt;")));
        // the failed subject on black, the passed one on white; the total and its words
        QVERIFY(html.contains(QLatin1String("<span class=\"black\">20</span>")));
        QVERIFY(html.contains(QLatin1String("<span class=\"white\">90</span>")));
        QVERIFY(html.contains(QLatin1String("<th>TOTAL</th><th>200</th><th>110</th><th>-</th>"
                                            "<th>110</th><th>One Hundred Ten</th>")));
        // the photograph and the checked signature beside the page, the unchecked one not
        QVERIFY(html.contains(QLatin1String("src=\"DMC1_files/21.jpg\"")));
        QVERIFY(html.contains(QLatin1String("src=\"DMC1_files/tmpPr.jpg\"")));
        QVERIFY(!html.contains(QLatin1String("tmpCntr")));
        QFile photo(dir.filePath(QStringLiteral("DMC1_files/21.jpg")));
        QVERIFY(photo.open(QIODevice::ReadOnly));
        // The photograph is written byte for byte as stored.
        QCOMPARE(photo.readAll(), CardSchool::redPhoto());
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("DMC1_files/tmpCntr.jpg"))));
        // eight lines before the signatures and the spacing after the certificate
        QCOMPARE(html.count(QLatin1String("<br>")), 8 + 2);
    }

    void whatCannotPrintIsRefusedAndNothingRuns_data()
    {
        QTest::addColumn<QString>("session");
        QTest::addColumn<qint64>("exid");
        QTest::addColumn<QString>("stid");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("says");
        // Test data cannot reach the fixture, so this marker is replaced by the fixture's session
        // in the test itself.
        const QString cur = QStringLiteral("<current>");
        QTest::newRow("no session") << QString() << qint64(2) << QString() << "session"
                                    << "Select a Session Please";
        QTest::newRow("no exam") << cur << qint64(0) << QString() << "exam"
                                 << "Select an exam Please";
        QTest::newRow("negative exam") << cur << qint64(-3) << QString() << "exam"
                                       << "Select an exam Please";
        // Letters, signs, exponents, overflow, SQL text, Arabic-Indic digits and expressions are
        // all refused on format before any lookup.
        for (const char *bad : {"abc", "-5", "1e3", "99999999999999999999",
                                "'; DROP TABLE "
                                "Student; --",
                                "١٢", "12 OR 1=1"})
            QTest::newRow(bad) << cur << qint64(2) << QString::fromUtf8(bad) << "stid"
                               << "Enter a student ID in digits";
        // 99 is well formed but has no result, so the refusal comes from the lookup instead.
        QTest::newRow("student without a result") << cur << qint64(2) << "99"
                                                  << "stid"
                                                  << "Student 99 has no compiled result";
        // An empty field means the refusal is not tied to one input. Sessions that look like SQL,
        // are in Urdu or are very long are looked up as plain values and simply find no result.
        QTest::newRow("exam without results") << cur << qint64(7) << QString() << ""
                                              << "There is no compiled result";
        QTest::newRow("SQL as session")
            << "'; DROP TABLE Student; --" << qint64(2) << QString() << ""
            << "There is no compiled result";
        QTest::newRow("Urdu session") << "سیشن" << qint64(2) << QString() << ""
                                      << "There is no compiled result";
        QTest::newRow("huge session")
            << QString(5000, QLatin1Char('9')) << qint64(2) << QString() << ""
            << "There is no compiled result";
    }

    void whatCannotPrintIsRefusedAndNothingRuns()
    {
        QFETCH(QString, session);
        QFETCH(qint64, exid);
        QFETCH(QString, stid);
        QFETCH(QString, field);
        QFETCH(QString, says);
        CardSchool s;
        s.addClassResults();
        ResultCards::Choice c = classChoice(s, exid, 1);
        // Replaces the marker with the fixture's session; every other row uses its own text as the
        // session.
        c.session = session == QLatin1String("<current>") ? s.schSession : session;
        c.stid = stid;
        const Refused r = ResultCards::checkDmc(*s.db, c);
        QVERIFY(r);
        QCOMPARE(r->field, field);
        QVERIFY2(r->text.startsWith(says), qPrintable(r->text));
        // A refused choice also gives no students to print.
        QVERIFY(ResultCards::dmcStudents(*s.db, c).isEmpty());
        // the progress report refuses the same student and session, whatever the exam
        if (field != QLatin1String("exam")) {
            const Refused p = ResultCards::checkProgress(*s.db, c);
            if (exid != 7) {
                QVERIFY(p);
                QCOMPARE(p->field, field);
            }
        }
        // Still five students, so none of the SQL-looking inputs changed the Student table.
        QCOMPARE(s.db->scalar(QStringLiteral("SELECT COUNT(*) FROM Student")).toInt(), 5);
    }

    void oneStudentPrintsAlone()
    {
        CardSchool s;
        s.addClassResults();
        ResultCards::Choice c = classChoice(s, 2, {});
        // The spaces around the ID are accepted, and exactly one card and one progress report
        // result.
        c.stid = QStringLiteral(" 14 ");
        QVERIFY(!ResultCards::checkDmc(*s.db, c));
        QCOMPARE(ResultCards::dmcRun(*s.db, c).count, 1);
        QCOMPARE(ResultCards::progressRun(*s.db, c).count, 1);
        // the grid: the class's students by roll number, narrowed by name
        c.stid.clear();
        // The lowercase "khan" matches both "Khan" names, so the name filter ignores case.
        c.name = QStringLiteral("khan");
        const ResultCards::Query q = ResultCards::studentGrid(*s.db, c);
        SqlQuery grid(*s.db, q.sql);
        grid.exec(q.binds);
        QStringList names;
        while (grid.next())
            names << grid.value(QStringLiteral("Name")).toString();
        QCOMPARE(names, (QStringList{"Ahmed Khan", "Sara Khan"}));
    }

    void spacingTakesOnlyALineCount_data()
    {
        QTest::addColumn<QString>("typed");
        // Accepted values run from 0 to 99, with surrounding spaces trimmed; 100 and everything
        // that is not plain ASCII digits is refused.
        QTest::addColumn<int>("stored"); // -1: refused, the old value stays
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("seven") << " 7 " << 7;
        QTest::newRow("most") << "99" << 99;
        for (const char *bad :
             {"", "-1", "100", "5; DROP TABLE info", "'", "٣", "1e1", "99999999999999999999"})
            QTest::newRow(bad) << QString::fromUtf8(bad) << -1;
    }

    void spacingTakesOnlyALineCount()
    {
        QFETCH(QString, typed);
        QFETCH(int, stored);
        CardSchool s;
        // Read before the change so a refusal can be shown to leave the old value in place.
        const int before = ResultCards::spacing(*s.db);
        const Refused r = ResultCards::setSpacing(*s.db, typed);
        QCOMPARE(bool(r), stored < 0);
        if (r)
            QCOMPARE(r->field, QStringLiteral("spacing"));
        QCOMPARE(ResultCards::spacing(*s.db), stored < 0 ? before : stored);
    }

    void updateLeavesOneSummaryPerStudentAndExam()
    {
        CardSchool s;
        s.addClassResults();
        // student 16 moved from class Two to class One after his class Two marks were made
        s.addStudent(16, QStringLiteral("Moved Boy"), 1, 2, 2);
        s.addMarks(2, 16, 2, 3, 5, QStringLiteral("Drawing"), 100, QStringLiteral("10"), 33);
        s.addMarks(2, 16, 1, 2, 1, QStringLiteral("English"), 100, QStringLiteral("45"), 33);
        // student 17 absent from every theory paper: no position
        s.addStudent(17, QStringLiteral("Absent Boy"), 2, 3, 2);
        s.addMarks(2, 17, 2, 3, 1, QStringLiteral("English"), 100, QStringLiteral("A"), 33);
        s.addMarks(2, 17, 2, 3, 2, QStringLiteral("Physics"), 75, QStringLiteral("A"), 25, 25,
                   QStringLiteral("10"), 8);
        // Summaries are deleted and the passing percent is set to 33, so every summary checked
        // below comes only from Update.
        s.db->exec(QStringLiteral("DELETE FROM StdExamSummary"));
        s.db->exec(QStringLiteral("UPDATE info SET Valu = '33' WHERE SNO = ?"),
                   {infoSno(InfoRow::PassingPercent)});

        QVERIFY(!SummaryUpdate::check(*s.db, s.session, s.schSession));
        // Running twice shows that a second run replaces summaries rather than adding more. The
        // GROUP BY query below confirms no exam and student pair is repeated.
        for (int run = 0; run < 2; ++run) {
            const SummaryUpdate::Outcome o = SummaryUpdate::run(*s.db, s.schSession);
            QCOMPARE(o.exams, 2);
            QCOMPARE(o.summaries, 7 + 2);
        }
        QCOMPARE(summaryCount(*s.db, QStringLiteral("1 = 1")), qint64(9));
        QCOMPARE(s.db->scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT EXID, STID FROM "
                                             "StdExamSummary GROUP BY EXID, STID HAVING "
                                             "COUNT(*) > 1) d"))
                     .toInt(),
                 0);

        struct Row
        {
            qint64 exid, stid;
            double percentage;
            const char *result, *grade, *remarks, *pinSec, *pinClass, *pinSch;
            qint64 classId;
        };
        // School positions follow percentage over both classes: 90, 80, 70, 50, 45 and 10 give 1
        // to 6. Student 17, absent from every theory paper, gets 0 everywhere. Student 16 is
        // ranked in class 1 by his class ID. The failed students get a grade of a single space.
        const Row expected[] = {
            {2, 14, 90, "Pass", "A+", "OutStanding", "1", "1", "1", 1},
            {2, 11, 80, "Pass", "A+", "Excellent", "1", "2", "2", 1},
            {2, 12, 70, "Pass", "A", "Very Good", "2", "3", "3", 1},
            {2, 15, 50, "Pass", "C", "Above Average", "1", "1", "4", 2},
            {2, 16, 45, "Pass", "D", "Average", "2", "4", "5", 1},
            {2, 13, 10, "Fail", " ", "Discouraging", "3", "5", "6", 1},
            {2, 17, 5, "Fail", " ", "Discouraging", "0", "0", "0", 2},
            {1, 12, 62.5, "Pass", "B", "Good", "1", "1", "1", 1},
        };
        for (const Row &e : expected) {
            SqlQuery q(*s.db, QStringLiteral("SELECT Percentage, Result, Grade, Remarks, PinSec, "
                                             "PinClass, PinSch, ClassID, inWords FROM "
                                             "StdExamSummary WHERE EXID = ? AND STID = ?"));
            q.exec({e.exid, e.stid});
            QVERIFY(q.next());
            const QString at = QStringLiteral("exam %1 student %2").arg(e.exid).arg(e.stid);
            // Percentages are compared within a tolerance, because 62.5 is stored as a
            // floating-point value.
            QVERIFY2(qAbs(q.value(0).toDouble() - e.percentage) < 1e-9, qPrintable(at));
            QCOMPARE(q.value(1).toString(), QLatin1String(e.result));
            QCOMPARE(q.value(2).toString(), QLatin1String(e.grade));
            QCOMPARE(q.value(3).toString(), QLatin1String(e.remarks));
            QCOMPARE(q.value(4).toString(), QLatin1String(e.pinSec));
            QCOMPARE(q.value(5).toString(), QLatin1String(e.pinClass));
            QCOMPARE(q.value(6).toString(), QLatin1String(e.pinSch));
            QCOMPARE(q.value(7).toLongLong(), e.classId);
        }
        // The words come from NumberToText of the obtained total, 160 for student 11.
        QCOMPARE(s.db->scalar(QStringLiteral("SELECT inWords FROM StdExamSummary WHERE EXID = 2 "
                                             "AND STID = 11"))
                     .toString(),
                 NumberToText(160));
        // above 100 every student passes
        s.db->exec(QStringLiteral("UPDATE info SET Valu = '101' WHERE SNO = ?"),
                   {infoSno(InfoRow::PassingPercent)});
        SummaryUpdate::run(*s.db, s.schSession);
        QCOMPARE(summaryCount(*s.db, QStringLiteral("Result = 'Fail'")), qint64(0));
    }

    void failedUpdateKeepsThePreviousSummaries()
    {
        CardSchool s;
        s.addClassResults();
        // The fixture's summaries differ from what Update writes; for example, PinSec holds "1st"
        // where Update writes "1". Finding the old values afterwards shows that nothing rebuilt
        // was kept.
        const qint64 before = summaryCount(*s.db, QStringLiteral("1 = 1"));
        if (s.db->isPostgres()) {
            s.db->exec(QStringLiteral("CREATE FUNCTION fail_summary() RETURNS trigger AS $$ BEGIN "
                                      "RAISE EXCEPTION 'disk full'; END $$ LANGUAGE plpgsql"));
            s.db->exec(QStringLiteral("CREATE TRIGGER fail_summary BEFORE INSERT ON "
                                      "StdExamSummary FOR EACH ROW WHEN (NEW.EXID = 2) EXECUTE "
                                      "FUNCTION fail_summary()"));
        } else {
            s.db->exec(QStringLiteral("CREATE TRIGGER fail_summary BEFORE INSERT ON "
                                      "StdExamSummary WHEN NEW.EXID = 2 BEGIN SELECT RAISE(ABORT, "
                                      "'disk full'); END"));
        }
        QVERIFY_THROWS_EXCEPTION(DbError, SummaryUpdate::run(*s.db, s.schSession));
        // the first examination was rebuilt before the failure: rolled back with the rest
        QCOMPARE(summaryCount(*s.db, QStringLiteral("1 = 1")), before);
        // Three "1st" positions and student 12's "High Average" remark are still the fixture's
        // values, although his exam 1 row was rebuilt before exam 2 failed.
        QCOMPARE(summaryCount(*s.db, QStringLiteral("PinSec = '1st'")), qint64(3));
        QCOMPARE(s.db->scalar(QStringLiteral("SELECT Remarks FROM StdExamSummary WHERE EXID = 1 "
                                             "AND STID = 12"))
                     .toString(),
                 QStringLiteral("High Average"));
    }

    void updateNeedsTheRightsOfCompiling()
    {
        CardSchool s;
        s.addClassResults();
        // With the first flag of that rights entry false, check refuses with the "User Rights"
        // title before it looks at the session.
        s.session.CurRights[size_t(9)] = {false, true, true, true};
        Refused r = SummaryUpdate::check(*s.db, s.session, s.schSession);
        QVERIFY(r);
        QCOMPARE(r->title, QStringLiteral("User Rights"));
        s.session.CurRights[size_t(9)] = {true, true, true, true};
        // With full rights, a session that has no results is refused on the session field.
        r = SummaryUpdate::check(*s.db, s.session, QStringLiteral("2099-00"));
        QVERIFY(r);
        QCOMPARE(r->field, QStringLiteral("session"));
    }
};

QTEST_MAIN(TestResultCards)
#include "test_resultcards.moc"
