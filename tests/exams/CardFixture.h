/*
 * Builds an installed test database holding a small school with compiled examination results, and
 * gives helpers that write student, mark and summary rows the way the marks entry and the compiler
 * would leave them. The constructor inserts classes, sections and two examinations of the current
 * session, then grants full rights at rights index 9. Call order matters: addStudent must come
 * before addMarks, which reads the roll number back from Student. addMarks must come before
 * addSummary, whose INSERT ... SELECT sums the StdExam rows; with no mark rows it inserts nothing
 * and its updates match no row. addClassResults runs the whole chain for five students.
 */
#pragma once

#include "TestDb.h"
#include "TestImages.h"
#include "core/Session.h"
#include "core/pictures/Pictures.h"
#include "core/text/NumberWords.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>

#include <memory>

// A small school with compiled results, for the result cards: classes 1 "One" (sections 1 A,
// 2 B) and 2 "Two" (section 3 A), the examinations 1 "First Term" (closed) and 2 "Mid Term"
// (active) of the installed session, and every right of the results section. Mark and
// summary rows are written directly, as compiling would leave them.
struct CardSchool
{
    // Members are built in declaration order, so db must stay above session, which binds to *db as
    // it is constructed.
    std::unique_ptr<Database> db = TestDb::createInstalled();
    Session session{*db};
    // Taken from the session after its first loadGlobals; every Exams, Student, StdExam and
    // StdExamSummary row written here is stamped with it.
    QString schSession;

    CardSchool()
    {
        db->exec(QStringLiteral("INSERT INTO Classes (ClassID, Name, CLevel, ELID) VALUES "
                                "(1, 'One', 'S', 1), (2, 'Two', 'S', 1)"));
        db->exec(QStringLiteral("INSERT INTO Sect (SecID, NAME, ClassID, SecGender) VALUES "
                                "(1, 'A', 1, 'Boys'), (2, 'B', 1, 'Girls'), (3, 'A', 2, 'Mixed')"));
        // The session's current year has to be loaded before it can be copied into schSession and
        // bound into the Exams rows below.
        session.loadGlobals();
        schSession = session.CurSession;
        // Both examinations take the same session, so the value is bound twice, once per
        // placeholder.
        db->exec(QStringLiteral("INSERT INTO Exams (SNO, EXID, Exam, Act, SchSession) VALUES "
                                "(1, 1, 'First Term', 0, ?), (2, 2, 'Mid Term', 1, ?)"),
                 {schSession, schSession});
        // Reloaded once the Exams rows exist, so the session sees the two examinations.
        session.loadGlobals();
        // Set after the last loadGlobals call, so no reload comes after it.
        session.CurRights[size_t(9)] = {true, true, true, true};
    }

    // The student id doubles as SNO, and every student is active (ACT 1) in the fixture's session.
    void addStudent(qint64 stid, const QString &name, qint64 classId, qint64 secId, qint64 rollNo,
                    const QByteArray &photo = {}, const QString &father = QStringLiteral("Akram"))
    {
        db->exec(QStringLiteral("INSERT INTO Student (STID, SNO, ACT, Name, FName, ClassID, SecID, "
                                "RollNo, SchSession) VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?)"),
                 {stid, stid, name, father, classId, secId, rollNo, schSession});
        // A photograph is stored only when bytes are given; it goes to StdPic keyed by STID, so
        // student 14 in addClassResults has none.
        if (!photo.isEmpty())
            StorePicture(*db, photo, QStringLiteral("StdPic"), QStringLiteral("STID"), stid);
    }

    // One subject's mark row of a student as marks entry leaves it; "A" for absent and "-"
    // for no practical test count 0 in the totals.
    void addMarks(qint64 exid, qint64 stid, qint64 classId, qint64 secId, qint64 sbid,
                  const QString &subject, int mtotal, const QString &mobt, int mpass,
                  int pmtotal = 0, const QString &pmobt = QStringLiteral("-"), int pmpass = 0)
    {
        // QString::toInt gives 0 for "A" and "-", so non-numeric parts add nothing. For example,
        // theory "20" with practical "A" gives 20 obtained and is not absent. A row counts as
        // absent only when the theory is "A" and the practical is "-" or "A".
        const int obtained = mobt.toInt() + pmobt.toInt();
        const bool absent = mobt == QLatin1String("A") &&
                            (pmobt == QLatin1String("-") || pmobt == QLatin1String("A"));
        // The roll number is copied from the Student row, so the student has to be added first.
        const qint64 rollNo =
            db->scalar(QStringLiteral("SELECT RollNo FROM Student WHERE STID = ?"), {stid})
                .toLongLong();
        // ShortName is "S" plus the subject id, and PrExist is 1 only for a practical total above
        // 0. GMTotal adds both maximums, for example 75 + 25 = 100 for Physics.
        db->exec(QStringLiteral(
                     "INSERT INTO StdExam (EXID, STID, RollNo, ClassID, SecID, SchSession, SBID, "
                     "Subject, ShortName, Mtotal, MObt, MPass, PrExist, PMTotal, PMObt, PMPass, "
                     "GMTotal, GMObt, inWords) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                     "?, ?, ?, ?, ?)"),
                 {exid, stid, rollNo, classId, secId, schSession, sbid, subject,
                  QStringLiteral("S%1").arg(sbid), mtotal, mobt, mpass, pmtotal > 0 ? 1 : 0,
                  pmtotal, pmobt, pmpass, mtotal + pmtotal,
                  absent ? QStringLiteral("A") : QString::number(obtained),
                  absent ? QStringLiteral("Absent") : NumberToText(obtained)});
    }

    // These are the compiled values that are not sums. Aggregate initialisation in addClassResults
    // depends on this field order: percentage, result, grade, remarks, then the three positions.
    struct Summary
    {
        double percentage;
        QString result;
        QString grade;
        QString remarks;
        QString pinSec;
        QString pinClass;
        QString pinSch;
    };

    // The student's compiled row of the examination, its totals summed from his mark rows.
    void addSummary(qint64 exid, qint64 stid, const Summary &s)
    {
        // Student 11's two Mid Term rows give: Mtotal 100 + 75 = 175, MObt 80 + 60 = 140, PMTotal
        // 25, PMObt 20, GMTotal 200 and GMObt 80 + 80 = 160. Each "A" or "-" is summed as 0
        // through the CASE expressions. MAX only picks the single value the grouped rows share.
        db->exec(
            QStringLiteral(
                "INSERT INTO StdExamSummary (EXID, STID, RollNo, ClassID, SecID, SchSession, "
                "Mtotal, MObt, PMTotal, PMObt, GMTotal, GMObt) SELECT EXID, STID, MAX(RollNo), "
                "MAX(ClassID), MAX(SecID), SchSession, SUM(Mtotal), SUM(CASE WHEN MObt = 'A' "
                "THEN 0 ELSE CAST(MObt AS INTEGER) END), SUM(PMTotal), SUM(CASE WHEN PMObt "
                "IN ('A', '-') THEN 0 ELSE CAST(PMObt AS INTEGER) END), SUM(GMTotal), "
                "SUM(CASE WHEN GMObt = 'A' THEN 0 ELSE CAST(GMObt AS INTEGER) END) FROM "
                "StdExam WHERE EXID = ? AND STID = ? AND SchSession = ? GROUP BY EXID, STID, "
                "SchSession"),
            {exid, stid, schSession});
        // The binds follow the column list, so remarks comes before result here, unlike the struct
        // order. The update only matches when the INSERT above produced a row.
        db->exec(
            QStringLiteral("UPDATE StdExamSummary SET Percentage = ?, Remarks = ?, Result = ?, "
                           "Grade = ?, PinSec = ?, PinClass = ?, PinSch = ? WHERE EXID = ? AND "
                           "STID = ? AND SchSession = ?"),
            {s.percentage, s.remarks, s.result, s.grade, s.pinSec, s.pinClass, s.pinSch, exid, stid,
             schSession});
        // The summed grand total is read back so its words match the stored number; for student
        // 11's Mid Term this is NumberToText(160).
        const double obtained =
            db->scalar(QStringLiteral("SELECT GMObt FROM StdExamSummary WHERE EXID = ? AND "
                                      "STID = ? AND SchSession = ?"),
                       {exid, stid, schSession})
                .toDouble();
        db->exec(QStringLiteral("UPDATE StdExamSummary SET inWords = ? WHERE EXID = ? AND STID = ? "
                                "AND SchSession = ?"),
                 {NumberToText(obtained), exid, stid, schSession});
    }

    // A signature of the institution rows, printed while checked is true.
    void setSignature(int infoRow, const QByteArray &picture, bool checked)
    {
        // The picture is stored in the info row keyed by SNO, and CHK is written as 1 or 0.
        StorePicture(*db, picture, QStringLiteral("info"), QStringLiteral("SNO"), infoRow);
        db->exec(QStringLiteral("UPDATE info SET CHK = ? WHERE SNO = ?"),
                 {checked ? 1 : 0, infoRow});
    }

    // Each photograph is a different solid colour, so a printed card can be matched to its
    // student. The two signatures differ in both colour and width.
    static QByteArray redPhoto() { return pngOf(Qt::red, 40, 50); }
    static QByteArray greenPhoto() { return pngOf(Qt::green, 40, 50); }
    static QByteArray bluePhoto() { return pngOf(Qt::blue, 40, 50); }
    static QByteArray signature() { return pngOf(Qt::black, 120, 30); }
    static QByteArray otherSignature() { return pngOf(Qt::gray, 130, 30); }

    // Class One, section A: students 11, 12 and 13 (photographs) in both examinations, 13
    // failing the second; section B: 14 without a photograph; class Two: 15.
    void addClassResults()
    {
        CardSchool &s = *this;
        s.addStudent(11, QStringLiteral("Ahmed Khan"), 1, 1, 1, redPhoto());
        s.addStudent(12, QStringLiteral("Sara Khan"), 1, 1, 2, greenPhoto());
        s.addStudent(13, QStringLiteral("Ali Raza"), 1, 1, 3, bluePhoto());
        s.addStudent(14, QStringLiteral("Hina Noor"), 1, 2, 1);
        s.addStudent(15, QStringLiteral("Umar Farooq"), 2, 3, 1);
        // English is subject 1 (100 marks, pass 33, no practical). Physics is subject 2 (75
        // theory, pass 25, plus a 25-mark practical, pass 8).
        const auto marks = [&](qint64 exid, qint64 stid, qint64 cls, qint64 sec,
                               const char *english, const char *physics, const char *practical) {
            s.addMarks(exid, stid, cls, sec, 1, QStringLiteral("English"), 100,
                       QLatin1String(english), 33);
            s.addMarks(exid, stid, cls, sec, 2, QStringLiteral("Physics"), 75,
                       QLatin1String(physics), 25, 25, QLatin1String(practical), 8);
        };
        marks(2, 11, 1, 1, "80", "60", "20");
        marks(2, 12, 1, 1, "70", "55", "15");
        // English absent with no practical makes GMObt "A"; Physics "20" with an absent practical
        // still counts 20, giving a grand total of 20 out of 200.
        marks(2, 13, 1, 1, "A", "20", "A");
        marks(2, 14, 1, 2, "90", "70", "20");
        marks(2, 15, 2, 3, "50", "40", "10");
        // Only students 11 and 12 have First Term rows, so students 13, 14 and 15 have no result
        // for examination 1.
        marks(1, 11, 1, 1, "60", "50", "10");
        marks(1, 12, 1, 1, "65", "50", "10");
        using S = CardSchool::Summary;
        // Each percentage agrees with the summed marks. Student 11 has 160/200 = 80, student 12
        // has 140/200 = 70, student 13 has 20/200 = 10, student 14 has 180/200 = 90 and student 15
        // has 100/200 = 50.
        s.addSummary(2, 11, S{80, "Pass", "A+", "Excellent", "2nd", "2nd", "2nd"});
        s.addSummary(2, 12, S{70, "Pass", "A", "Very Good", "3rd", "3rd", "3rd"});
        s.addSummary(2, 13, S{10, "Fail", " ", "UnSatisfactory", "-", "-", "-"});
        s.addSummary(2, 14, S{90, "Pass", "A+", "OutStanding", "1st", "1st", "1st"});
        s.addSummary(2, 15, S{50, "Pass", "C", "Satisfactory", "1st", "1st", "4th"});
        s.addSummary(1, 11, S{60, "Pass", "B", "High Average", "2nd", "2nd", "2nd"});
        // First Term for student 12 is 65 + 50 + 10 = 125 out of 200, which gives the fractional
        // 62.5.
        s.addSummary(1, 12, S{62.5, "Pass", "B", "High Average", "1st", "1st", "1st"});
    }
};
