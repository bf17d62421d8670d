// Times the result cards of a whole school printed as one PDF: every student's detailed
// marks certificate with his photograph, ten subjects and the signatures.
//   bench_resultcards [--students N] [--keep FILE]
// Prints a run of a quarter of the students and then of all of them: time per page and the
// resident memory after a quarter and at the end of each run, and the peak. Memory that does
// not grow with the pages shows as the same figures for both runs.
#include "bench/Timing.h"
#include "core/InfoRow.h"
#include "core/Session.h"
#include "core/db/Database.h"
#include "core/db/SchemaInstaller.h"
#include "core/db/Transaction.h"
#include "core/gui/report/ReportPrintRun.h"
#include "core/jobs/JobContext.h"
#include "core/pictures/Pictures.h"
#include "core/report/ReportDocument.h"
#include "core/text/NumberWords.h"
#include "exams/ResultCards.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <atomic>

namespace {

// Finds the status line that starts with field, such as "VmRSS:", and converts its kB value to
// MiB: "VmRSS:   204800 kB" gives 200. Returns 0 when the file or the line is missing.
double memoryMiB(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

// A photograph as a camera would give it: a JPEG of a few kilobytes.
QByteArray photo(int seed)
{
    // Hues come from the seed modulo 360, so different students get different colours. The JPEG is
    // saved at quality 85.
    QImage image(150, 180, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(seed * 37 % 360, 90, 220));
    QPainter p(&image);
    p.setBrush(QColor::fromHsv(seed * 11 % 360, 160, 120));
    p.drawEllipse(35, 30, 80, 100);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// students in 10 classes of 2 sections, 10 subjects each, with compiled results.
void fillSchool(Database &db, const QString &session, int students)
{
    // A fixed seed, so every run produces the same marks.
    QRandomGenerator rng(7);
    // All inserts happen in one transaction, which is committed only at the end.
    Transaction tx(db);
    db.exec(QStringLiteral("INSERT INTO Exams (SNO, EXID, Exam, Act, SchSession) VALUES (1, 1, "
                           "'Annual', 1, ?)"),
            {session});
    for (int c = 1; c <= 10; ++c) {
        db.exec(QStringLiteral("INSERT INTO Classes (ClassID, Name, CLevel, ELID) VALUES (?, ?, "
                               "'S', 1)"),
                {c, QStringLiteral("Class %1").arg(c)});
        // Class c gets sections 2c-1 (A) and 2c (B); class 3 gets sections 5 and 6.
        for (int s = 0; s < 2; ++s)
            db.exec(QStringLiteral("INSERT INTO Sect (SecID, NAME, ClassID, SecGender) VALUES "
                                   "(?, ?, ?, 'Mixed')"),
                    {c * 2 - 1 + s, s == 0 ? QStringLiteral("A") : QStringLiteral("B"), c});
    }
    const char *subjects[] = {"English", "Urdu",     "Mathematics",      "Physics",  "Chemistry",
                              "Biology", "Islamiat", "Pakistan Studies", "Computer", "Drawing"};
    for (int i = 1; i <= students; ++i) {
        const int cls = (i - 1) % 10 + 1;
        // For student 13: class (12 % 10) + 1 = 3, and (13 / 10) % 2 = 1 gives section 6 (B).
        // Student 3 is in class 3, section 5.
        const int sec = cls * 2 - 1 + (i / 10) % 2;
        db.exec(QStringLiteral("INSERT INTO Student (STID, SNO, ACT, Name, FName, ClassID, SecID, "
                               "RollNo, SchSession) VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?)"),
                {i, i, QStringLiteral("Student %1").arg(i), QStringLiteral("Father %1").arg(i), cls,
                 sec, i, session});
        // Each student's photograph is stored in StdPic under the student's STID.
        StorePicture(db, photo(i), QStringLiteral("StdPic"), QStringLiteral("STID"), i);
        int total = 0;
        for (int b = 0; b < 10; ++b) {
            // Each mark is 20 to 99, so a total out of 1000 is 200 to 990, and the percentage is
            // total / 10, for example 734 gives 73.4.
            const int m = int(rng.bounded(20, 100));
            total += m;
            db.exec(QStringLiteral("INSERT INTO StdExam (EXID, STID, RollNo, ClassID, SecID, "
                                   "SchSession, SBID, Subject, ShortName, Mtotal, MObt, MPass, "
                                   "PrExist, PMTotal, PMObt, PMPass, GMTotal, GMObt, inWords) "
                                   "VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, 100, ?, 33, 0, 0, '-', 0, "
                                   "100, ?, ?)"),
                    {i, i, cls, sec, session, b + 1, QLatin1String(subjects[b]),
                     QStringLiteral("S%1").arg(b + 1), QString::number(m), QString::number(m),
                     NumberToText(m)});
        }
        // Only the marks vary between students; the positions, grade and remarks are the same for
        // every student.
        db.exec(QStringLiteral("INSERT INTO StdExamSummary (EXID, STID, RollNo, ClassID, SecID, "
                               "SchSession, Mtotal, MObt, PMTotal, PMObt, GMTotal, GMObt, "
                               "Percentage, Remarks, Result, Grade, inWords, PinSec, PinClass, "
                               "PinSch) VALUES (1, ?, ?, ?, ?, ?, 1000, ?, 0, 0, 1000, ?, ?, "
                               "'Good', 'Pass', 'B', ?, '3rd', '5th', '17th')"),
                {i, i, cls, sec, session, total, total, total / 10.0, NumberToText(total)});
    }
    const QByteArray sign = photo(999);
    // One image serves as the logo and both signatures; each of these info rows gets the picture
    // and CHK = 1.
    for (InfoRow row :
         {InfoRow::Logo, InfoRow::PrincipalSignature, InfoRow::ExamControllerSignature}) {
        StorePicture(db, sign, QStringLiteral("info"), QStringLiteral("SNO"), infoSno(row));
        db.exec(QStringLiteral("UPDATE info SET CHK = 1 WHERE SNO = ?"), {infoSno(row)});
    }
    tx.commit();
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform is set before QApplication, so painting and PDF writing run without a
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    int students = 2000;
    QString keep;
    // Arguments are read in pairs, as in the other benchmarks.
    for (int i = 0; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--students"))
            students = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--keep"))
            keep = args.at(i + 1);
    }
    QTextStream out(stdout);
    QTemporaryDir dir;
    auto db = Database::open(DbUrl::sqliteFile(dir.filePath(QStringLiteral("bench.db"))));
    InstallOptions install;
    install.adminPassword = QStringLiteral("bench-admin");
    SchemaInstaller::install(*db, install);
    Session session(*db);
    // Globals are loaded before the fill for CurSession, and again afterwards so that the session
    // sees the data just written.
    session.loadGlobals();
    QElapsedTimer t;
    t.start();
    fillSchool(*db, session.CurSession, students);
    session.loadGlobals();
    out << students << " students with photographs and 10 subjects each, made in " << t.elapsed()
        << " ms\n";
    out.flush();

    ResultCards::Choice all;
    all.session = session.CurSession;
    all.exid = 1;
    // With 2000 students the runs print 500 cards and then 2000, which lets memory be compared
    // across runs of different lengths.
    for (int n : {students / 4, students}) {
        ReportRun run = ResultCards::dmcRun(*db, all);
        // Only the first n cards of the run are printed.
        run.count = n;
        std::atomic_bool cancel = false;
        double quarter = 0;
        // Samples resident memory when progress reaches exactly a quarter of the total, for
        // example at 125 of 500. The cancel flag starts false.
        JobContext job(*db, session, cancel, [&](int done, int total, const QString &) {
            if (done == total / 4)
                quarter = memoryMiB("VmRSS:");
        });
        // Without --keep, the second run overwrites the first run's file in the temporary folder.
        const QString pdf = keep.isEmpty() ? dir.filePath(QStringLiteral("cards.pdf")) : keep;
        t.restart();
        const double cpu0 = processorMs();
        const PrintRunResult r = WriteReportRun(job, run, pdf);
        const double ms = t.nsecsElapsed() / 1e6;
        const double cpu = processorMs() - cpu0;
        // Per-page figures divide by at least one page, so an empty run does not divide by zero.
        out << QString::number(r.reports).rightJustified(5) << " cards "
            << QString::number(r.pages).rightJustified(5) << " pages  "
            << QString::number(ms / qMax(r.pages, 1), 'f', 2) << " ms/page (processor "
            << QString::number(cpu / qMax(r.pages, 1), 'f', 2) << ")  PDF "
            << QString::number(QFile(pdf).size() / 1048576.0, 'f', 1) << " MiB  RSS after 1/4 "
            << QString::number(quarter, 'f', 1) << " MiB, at the end "
            << QString::number(memoryMiB("VmRSS:"), 'f', 1) << " MiB, peak so far "
            << QString::number(memoryMiB("VmHWM:"), 'f', 1) << " MiB\n";
        // the reading alone: each card's queries and its document, nothing painted
        t.restart();
        const double readCpu0 = processorMs();
        // The same n requests, taken by index, built without painting. The difference from the
        // timing above is the painting and PDF writing.
        for (int i = 0; i < n; ++i)
            ReportDocument::build(*db, run.request(*db, session, i));
        out << "      of which reading the data and building the cards: "
            << QString::number(t.nsecsElapsed() / 1e6 / qMax(n, 1), 'f', 2)
            << " ms/card (processor "
            << QString::number((processorMs() - readCpu0) / qMax(n, 1), 'f', 2) << ")\n";
        out.flush();
    }
    return 0;
}
