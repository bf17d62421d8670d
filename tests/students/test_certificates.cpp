/*
 * Tests the certificate features of the student module. It covers the report requests for leaving,
 * character, birth, sports and to-whom certificates, the student search behind them, the
 * date-in-words and to-whom text helpers, the student search form with the two forms it hands a
 * student to, and the command-line report tool. Each test builds a fresh CertSchool, an installed
 * test database seeded with two classes and four students. Tests then either call the Certificates
 * builders directly and print the result to PDF, read back through pdftotext, or drive the real
 * forms through FormHarness, whose Opener records which child form the search form asked for.
 * Refusals arrive as thrown Refusal objects carrying a reason text, and several tests finish by
 * counting Student rows to show that odd input changed nothing.
 */
#include "FormProbe.h"
#include "MessageRecorder.h"
#include "SchoolCtlRunner.h"
#include "TestDb.h"
#include "TestImages.h"
#include "core/Access.h"
#include "core/InfoRow.h"
#include "core/LocalSettings.h"
#include "core/MainCommands.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/SqlQuery.h"
#include "core/gui/AppContext.h"
#include "core/gui/report/ReportPreview.h"
#include "core/gui/report/ShowReport.h"
#include "core/pictures/Pictures.h"
#include "core/report/ReportDocument.h"
#include "core/report/ReportFormats.h"
#include "students/Certificates.h"
#include "students/forms/SportCertForm.h"
#include "students/forms/StudentSearchForm.h"
#include "students/forms/ToWhomForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace Certificates;

namespace {

// Passed to session.setToday, so every printed date is fixed; the data rows can therefore expect
// "Date: 15-Jun-2025" and "Dated : 15-Jun-2025".
const QDate Today(2025, 6, 15);
// A session other than the current one; Bilal is added and struck off in it, so a leaving search
// filtered by session finds only him (STID 4) there.
const QString OtherSession = QStringLiteral("2019-20");

// Classes 1 "One" (section 1 A) and 2 "Two" (section 2 B). In the current session: Omar (1,
// male, born 5 March 2010, roll 7, AdNo1 A-101) and Laiba (2, female, class Two) on the roll,
// Kinza (3, female, RegNo R-77) struck off; Bilal (4) struck off in an earlier session.
struct CertSchool
{
    // Filled in by createInstalled through the pointer, so the command-line test can hand the very
    // same database to the tool with --db.
    DbUrl url;
    // Members are built in declaration order: url exists before createInstalled writes into it,
    // and db exists before session takes a reference to it.
    std::unique_ptr<Database> db = TestDb::createInstalled(&url);
    Session session{*db};

    CertSchool()
    {
        db->exec("INSERT INTO Classes (ClassID, Name, CLevel, ELID) VALUES (1, 'One', 'S', 1), "
                 "(2, 'Two', 'S', 1)");
        db->exec("INSERT INTO Sect (SecID, NAME, ClassID) VALUES (1, 'A', 1), (2, 'B', 2)");
        // Globals are loaded only after the class and section rows are written; add() and
        // strikeOff() below read session.CurSession.
        session.loadGlobals();
        session.setToday(Today);
        // Index 0 holds the rights of section 1, set here to all four flags on; the menu test
        // later switches its view flag off and on.
        session.CurRights[0] = {true, true, true, true};
        // add() stores SecID equal to the class ID, so class 1 lands in section 1 and class 2 in
        // section 2, matching the two Sect rows.
        add(1, "Omar Aslam", "Sajid Aslam", "Male", QDate(2010, 3, 5), 1);
        // Columns add() does not write: roll 7, which the character form fills in when Omar is
        // picked; AdNo1 "A-101", printed when AdNo1 is chosen; and the address the "canal" search
        // finds.
        db->exec("UPDATE Student SET RollNo = 7, ADNo1 = 'A-101', Address = 'Canal Road' "
                 "WHERE STID = 1");
        add(2, "Laiba Siddiqui", "Ghulam Rasool", "Female", QDate(2011, 12, 1), 2);
        add(3, "Kinza Ali", "Ali Raza", "Female", QDate(2009, 1, 21), 1);
        db->exec("UPDATE Student SET RegNo = 'R-77' WHERE STID = 3");
        // Kinza is the only student struck off in the current session, so she is the one row a
        // current leaving search lists.
        strikeOff(3, session.CurSession);
        add(4, "Bilal Shah", "Nadir Shah", "Male", QDate(2008, 7, 9), 1, OtherSession);
        strikeOff(4, OtherSession);
    }

    // Writes an active student whose SNO equals the STID, with a fixed admission date of 1 April
    // 2020 and admission class "One". An empty schSession means the current session.
    void add(qint64 stid, const QString &name, const QString &father, const QString &gender,
             const QDate &dob, int classId, const QString &schSession = QString())
    {
        db->exec("INSERT INTO Student (STID, SNO, ACT, Name, FName, Gender, DoB, DOA, AdmClass, "
                 "ClassID, SecID, SchSession) VALUES (?, ?, 1, ?, ?, ?, ?, ?, 'One', ?, ?, ?)",
                 {stid, stid, name, father, gender, dob, QDate(2020, 4, 1), classId, classId,
                  schSession.isEmpty() ? session.CurSession : schSession});
    }

    // Striking off takes both steps, clearing ACT and writing a WithDraw row. Its date, 31 May
    // 2025, is the leaving date the certificate is expected to print as "31-May-2025".
    void strikeOff(qint64 stid, const QString &schSession)
    {
        db->exec("UPDATE Student SET ACT = 0 WHERE STID = ?", {stid});
        db->exec("INSERT INTO WithDraw (SNO, STID, DOW, WD, SchSession) VALUES (?, ?, ?, 1, ?)",
                 {stid, stid, QDate(2025, 5, 31), schSession});
    }

    // Returns the STIDs from column 0 of the grid query, in the query's own order. A search that
    // searchQuery refuses (an empty optional) gives an empty list, so tests that must tell a
    // refusal from no match call searchQuery directly.
    QList<qint64> found(const Search &search)
    {
        QList<qint64> ids;
        const std::optional<GridQuery> q = searchQuery(*db, search);
        if (!q)
            return ids;
        SqlQuery rows(*db, q->sql);
        rows.exec(q->binds);
        while (rows.next())
            ids << rows.value(0).toLongLong();
        return ids;
    }

    // Both signature rows receive the same 60 by 20 red picture whatever the flags are, so only
    // the CHK value written next decides whether a signature is printed.
    void setSignatures(bool principal, bool incharge)
    {
        for (auto [row, on] : {std::pair{InfoRow::PrincipalSignature, principal},
                               {InfoRow::AdmissionSignature, incharge}}) {
            StorePicture(*db, pngOf(Qt::red, 60, 20), QStringLiteral("info"), QStringLiteral("SNO"),
                         infoSno(row));
            db->exec("UPDATE info SET CHK = ? WHERE SNO = ?", {on ? 1 : 0, infoSno(row)});
        }
    }
};

// Tests that read printed text skip rather than fail when pdftotext is not on the PATH.
bool havePdfText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

struct Printed
{
    int pages = 0;
    QString text; // the PDF's text, laid out as printed
};

// Builds the document, writes it as an A4 PDF and runs pdftotext with "-layout", writing to
// standard output ("-"). pdftotext ends each page with a form feed, so a one-page certificate
// gives one '\f' and pages == 1.
Printed print(Database &db, const ReportRequest &request)
{
    // The temporary directory lives until the function returns, so the PDF still exists while
    // pdftotext reads it and is removed afterwards.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.pdf"));
    const ReportDocument doc = ReportDocument::build(db, request);
    QString error;
    // A failed write is only warned about: pdftotext then finds no file, the text is empty and
    // pages is 0, so the caller's page check fails.
    if (!WriteReportPdf(doc, path, &error, QPageSize::A4))
        qWarning("%s", qPrintable(error));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // Waits up to 60 seconds for pdftotext before reading whatever it wrote.
    p.waitForFinished(60000);
    Printed out;
    out.text = QString::fromUtf8(p.readAllStandardOutput());
    out.pages = int(out.text.count(QLatin1Char('\f')));
    return out;
}

// The main window's item as the user picks it: its rights decision, then its arguments.
MainCommands::Decision decide(Session &session, const char *objectName)
{
    // A misspelled object name aborts the whole run with qFatal instead of going on with a missing
    // item.
    const MainCommands::Item *item = MainCommands::findItem(QLatin1String(objectName));
    if (!item)
        qFatal("no menu item %s", objectName);
    // The decision carries the rights outcome (Refuse or Open) and, when opening, the form name
    // and the arguments the form is activated with.
    return MainCommands::decideItem(session, *item);
}

// Opens the sports and to-whom forms the search form hands the student to.
class Opener : public FormOpener
{
public:
    // Must be set before openForm is called; FormHarness's constructor sets it once the context
    // exists.
    AppContext *context = nullptr;
    // Holds only the most recently opened form; opening another one replaces and destroys the
    // previous one.
    std::unique_ptr<ChildForm> form;
    QString opened;
    // The name is recorded even when it is not one of the two known forms, in which case nullptr
    // is returned and no form is kept.
    ChildForm *openForm(const QString &name, const QVariantMap &args) override
    {
        opened = name;
        if (name == QLatin1String("frmSportCert"))
            form = std::make_unique<SportCertForm>(*context);
        else if (name == QLatin1String("frmToWhom"))
            form = std::make_unique<ToWhomForm>(*context);
        else
            return nullptr;
        // Activated with the arguments the search form passed, as the real opener would do, so the
        // child form's fields show the picked student.
        form->activate(args);
        return form.get();
    }
};

// Member order matters: dir precedes settings, whose ini file lives in it, and opener precedes
// context, which is given &opener. The constructor then closes the loop by giving the opener the
// context.
struct FormHarness
{
    CertSchool school;
    QTemporaryDir dir;
    LocalSettings settings{dir.filePath(QStringLiteral("local.ini"))};
    MessageRecorder messages;
    Opener opener;
    AppContext context{school.session, settings, recordedMessages(), &opener};
    FormHarness() { opener.context = &context; }
};

// Finds the row whose ColStID cell holds the STID, makes it current and clicks the centre of that
// cell, so the form reacts as it would to a user's click. A student not listed aborts the run.
void pickRow(QTableView *grid, qint64 stid)
{
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        if (grid->model()->index(row, ColStID).data().toLongLong() == stid) {
            const QModelIndex index = grid->model()->index(row, ColStID);
            grid->setCurrentIndex(index);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(index).center());
            return;
        }
    }
    qFatal("student %lld is not listed", stid);
}

} // namespace

class TestCertificates : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before every other slot, so each test may assume the database engine the test
    // databases need.
    void initTestCase() { TestDb::requireEngine(); }

    // Each row names a certificate kind, the student, the school code, the layout expected for it,
    // phrases that must be printed and phrases that must not. The gendered wording comes from the
    // student, for example Kinza, a female student, gets "Daughter of Mr." and "She left", never
    // "Son of" or "He left".
    void eachCertificateIsOnePageWithTheStudentsWords_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("stid");
        QTest::addColumn<int>("schoolCode");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QStringList>("printed");
        QTest::addColumn<QStringList>("notPrinted");
        const auto row = [](const char *name, Kind kind, qint64 stid, int code, const char *layout,
                            const QStringList &printed, const QStringList &notPrinted = {}) {
            QTest::newRow(name) << int(kind) << stid << code << QString::fromLatin1(layout)
                                << printed << notPrinted;
        };
        // School code 0 gives the two-copy "rptSLC" layout. Kinza's birth date, 21 January 2009,
        // must appear in words, and her WithDraw date as 31-May-2025.
        row("leaving, two copies", Kind::SchoolLeaving, 3, 0, "rptSLC",
            {"This is to certify that Miss", "Kinza Ali", "Daughter of Mr.", "Ali Raza",
             "She left this school on", "31-May-2025", "Twenty One January Two Thousand Nine",
             "Date: 15-Jun-2025"},
            {"Son of", "He left"});
        // School code 32 gives the one-copy "rptSLC32" layout, and it carries Kinza's registration
        // number R-77.
        row("leaving, one copy", Kind::SchoolLeaving, 3, 32, "rptSLC32",
            {"Kinza Ali", "Daughter of Mr.", "Twenty One January Two Thousand Nine", "R-77"});
        // The request is built with AdNo1 chosen, so Omar's "A-101" must be printed as his
        // admission number.
        row("character, male", Kind::Character, 1, 0, "rptCharacter",
            {"This is to certify that Mr.", "Omar Aslam", "Son of Mr.", "Sajid Aslam", "A-101",
             "I wish him every success in life."},
            {"Daughter", "Miss"});
        row("birth, male", Kind::Birth, 1, 0, "rptBirthCer",
            {"Son of Mr.", "05-Mar-2010", "Five March Two Thousand Ten"}, {"Daughter"});
        row("birth, female", Kind::Birth, 2, 0, "rptBirthCer",
            {"Daughter of Mr.", "Ghulam Rasool", "One December Two Thousand Eleven"}, {"Son of"});
        row("sports, female", Kind::Sports, 2, 0, "rptSportCert",
            {"Laiba Siddiqui", "Daughter of", "She has actively participated in the",
             "Inter-School Athletics", "rendered by her"},
            {"Son of"});
        row("to whom, male", Kind::ToWhom, 1, 0, "rptToWhom",
            {"Omar Aslam S/O Sajid Aslam is studying in class One", "Dated : 15-Jun-2025",
             "Thank You !"},
            {"D/O"});
        row("to whom, female", Kind::ToWhom, 2, 0, "rptToWhom",
            {"Laiba Siddiqui D/O Ghulam Rasool is studying in class Two"}, {"S/O"});
    }

    // Builds the request for the row's kind, checks the layout it chose, prints it and checks for
    // exactly one page.
    void eachCertificateIsOnePageWithTheStudentsWords()
    {
        if (!havePdfText())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QFETCH(int, kind);
        QFETCH(qint64, stid);
        QFETCH(int, schoolCode);
        QFETCH(QString, layout);
        QFETCH(QStringList, printed);
        QFETCH(QStringList, notPrinted);
        CertSchool school;
        Database &db = *school.db;
        ReportRequest request;
        switch (Kind(kind)) {
        case Kind::SchoolLeaving:
            request = schoolLeaving(db, stid, AdmissionNumber::AdNo1, {Today, schoolCode});
            break;
        case Kind::Character:
            request = character(db, stid, AdmissionNumber::AdNo1, QString());
            break;
        case Kind::Birth:
            request = birth(db, stid, AdmissionNumber::StID);
            break;
        case Kind::Sports: {
            // sportDetails yields an optional that is dereferenced here; the competition and house
            // are then filled in as a clerk would on the sports form.
            SportDetails d = *sportDetails(db, stid, school.session.CurSession);
            d.competition = QStringLiteral("Inter-School Athletics");
            d.memberOf = QStringLiteral("Blue House");
            request = sports(db, stid, d);
            break;
        }
        case Kind::ToWhom:
            // The default to-whom text, built from the student and the school name, is
            // dereferenced and printed unchanged.
            request = toWhom(db, stid, *toWhomTextFor(db, stid, school.session.SchoolName), Today);
            break;
        }
        QCOMPARE(request.layout, layout);
        const Printed p = print(db, request);
        QCOMPARE(p.pages, 1);
        // simplified() turns every run of spaces and line breaks from the -layout output into one
        // space, so a phrase spread across padded columns or wrapped lines can still be found.
        const QString text = p.text.simplified();
        for (const QString &words : printed)
            QVERIFY2(text.contains(words), qPrintable(words + QStringLiteral(" in: ") + text));
        for (const QString &words : notPrinted)
            QVERIFY2(!text.contains(words), qPrintable(words));
    }

    // The two copies of the leaving certificate stand side by side; only the first carries
    // the registration number.
    void leavingCertificateCopiesSideBySide()
    {
        // Admission number StID is chosen, so each copy should show "Admission No.: 3", while Reg.
        // No. R-77 appears only once in the whole page.
        if (!havePdfText())
            QSKIP("pdftotext (poppler-utils) is not installed");
        CertSchool school;
        const Printed p =
            print(*school.db, schoolLeaving(*school.db, 3, AdmissionNumber::StID, {Today, 0}));
        QCOMPARE(p.pages, 1);
        QCOMPARE(p.text.count(QStringLiteral("Reg. No.: R-77")), 1);
        QCOMPARE(p.text.count(QStringLiteral("Admission No.: 3")), 2);
        QCOMPARE(p.text.count(QStringLiteral("Kinza Ali")), 2);
        // on one line: the left copy's name, then the right copy's
        const QStringList lines = p.text.split(QLatin1Char('\n'));
        // A line holding the name twice shows the copies are printed beside each other rather than
        // one above the other.
        QVERIFY(std::any_of(lines.begin(), lines.end(), [](const QString &line) {
            return line.count(QStringLiteral("Kinza Ali")) == 2;
        }));
    }

    // The day, the month's name and the year are each spelled out, with thousands and hundreds
    // written as separate words; an invalid date gives an empty string.
    void dateOfBirthInWords_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("words");
        QTest::newRow("5 March 2010") << QDate(2010, 3, 5) << "Five March Two Thousand Ten";
        QTest::newRow("first of the month")
            << QDate(2011, 12, 1) << "One December Two Thousand Eleven";
        QTest::newRow("teens") << QDate(2005, 8, 19) << "Nineteen August Two Thousand Five";
        QTest::newRow("round tens") << QDate(2020, 1, 30) << "Thirty January Two Thousand Twenty";
        // 1999 becomes "One Thousand Nine Hundred Ninety Nine", with no "and" between the parts.
        QTest::newRow("last century")
            << QDate(1999, 11, 21) << "Twenty One November One Thousand Nine Hundred Ninety Nine";
        QTest::newRow("no date") << QDate() << "";
    }

    void dateOfBirthInWords()
    {
        QFETCH(QDate, date);
        QFETCH(QString, words);
        QCOMPARE(dateInWords(date), words);
    }

    // A gender of " male " still gives S/O, so case and surrounding spaces are ignored. A blank
    // school name drops the ", school" clause and the sentence ends at "institute.".
    void toWhomTextFollowsTheGender()
    {
        QCOMPARE(toWhomText("Ali Raza", "Male", "Raza Khan", "Two", "Green Valley School"),
                 QStringLiteral("It is certified that Ali Raza S/O Raza Khan is studying in "
                                "class Two in our institute, Green Valley School."));
        QCOMPARE(toWhomText("Sara", " male ", "Raza", "One", "G"),
                 QStringLiteral("It is certified that Sara S/O Raza is studying in class One in "
                                "our institute, G."));
        QCOMPARE(toWhomText("Sara", "Female", "Raza", "One", "  "),
                 QStringLiteral("It is certified that Sara D/O Raza is studying in class One in "
                                "our institute."));
    }

    // For leaving certificates only students struck off in the chosen session are listed: Kinza
    // now, Bilal in OtherSession, and never the active Omar. Other kinds list the session's
    // students ordered by name, so Kinza, Laiba and Omar give {3, 2, 1}, and a session with no
    // students gives nothing.
    void leavingSearchListsOnlyStruckOffStudentsOfTheSession()
    {
        CertSchool school;
        const QString now = school.session.CurSession;
        QCOMPARE(school.found({Kind::SchoolLeaving, now, SearchBy::Name, {}, false}),
                 QList<qint64>{3});
        QCOMPARE(school.found({Kind::SchoolLeaving, OtherSession, SearchBy::Name, {}, false}),
                 QList<qint64>{4});
        QCOMPARE(school.found({Kind::SchoolLeaving, now, SearchBy::Name, "Omar", false}),
                 QList<qint64>{});
        // the other certificates list the session's students, by name
        QCOMPARE(school.found({Kind::Character, now, SearchBy::Name, {}, false}),
                 (QList<qint64>{3, 2, 1}));
        QCOMPARE(school.found({Kind::Birth, "2030-31", SearchBy::Name, {}, false}),
                 QList<qint64>{});
    }

    // Search text is matched literally. A quote finds the two names that contain one, "%" finds
    // only "Zain 50% Khan", and "i_R" finds "Ali_Raza" but not "AliXRaza", so neither character
    // acts as a wildcard. Text shaped like SQL matches only a name that really contains it.
    void hostileSearchTextFindsWhatItSays_data()
    {
        QTest::addColumn<int>("by");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<qint64>>("ids");
        const auto row = [](const char *name, SearchBy by, const QString &text,
                            const QList<qint64> &ids) {
            QTest::newRow(name) << int(by) << text << ids;
        };
        row("quote", SearchBy::Name, "'", {10, 14});
        row("name with a quote", SearchBy::Name, "O'Bri", {10});
        row("percent is a percent", SearchBy::Name, "%", {11});
        row("underscore is an underscore", SearchBy::Name, "i_R", {12});
        row("backslash", SearchBy::Name, "\\", {});
        row("SQL words", SearchBy::Name, "DROP TABLE", {14});
        row("SQL that would widen the search", SearchBy::Name, "' OR '1'='1", {});
        row("Urdu", SearchBy::Name, QStringLiteral("علی"), {15});
        row("letter case ignored", SearchBy::Name, "omar", {1});
        row("spaces around", SearchBy::Name, "  Omar  ", {1});
        row("father name", SearchBy::FatherName, "Rasool", {2});
        row("class", SearchBy::Class, "Two", {2});
        row("address", SearchBy::Address, "canal", {1});
        row("huge", SearchBy::Name, QString(5000, QLatin1Char('x')), {});
    }

    // Six extra students, IDs 10 to 15, are added before the search. The result is sorted because
    // name order is not what is checked, and the row count of 10 (four from the fixture plus six)
    // shows the searches changed nothing.
    void hostileSearchTextFindsWhatItSays()
    {
        QFETCH(int, by);
        QFETCH(QString, text);
        QFETCH(QList<qint64>, ids);
        CertSchool school;
        school.add(10, "Sean O'Brien", "Pat", "Male", QDate(2012, 1, 1), 1);
        school.add(11, "Zain 50% Khan", "Pat", "Male", QDate(2012, 1, 1), 1);
        school.add(12, "Ali_Raza", "Pat", "Male", QDate(2012, 1, 1), 1);
        school.add(13, "AliXRaza", "Pat", "Male", QDate(2012, 1, 1), 1);
        school.add(14, "Rob'); DROP TABLE Student;--", "Pat", "Male", QDate(2012, 1, 1), 1);
        school.add(15, QStringLiteral("علی رضا"), "Pat", "Male", QDate(2012, 1, 1), 1);
        QList<qint64> got =
            school.found({Kind::Character, school.session.CurSession, SearchBy(by), text, false});
        std::sort(got.begin(), got.end());
        QCOMPARE(got, ids);
        QCOMPARE(school.db->scalar("SELECT COUNT(*) FROM Student").toInt(), 10);
    }

    // With the rule on, the text is trimmed and fewer than three characters produce no query at
    // all: "  Om  " is refused like "Om" and like empty text. Three Urdu letters count as three.
    void firstThreeLettersRule()
    {
        CertSchool school;
        const QString now = school.session.CurSession;
        school.add(15, QStringLiteral("علی رضا"), "Pat", "Male", QDate(2012, 1, 1), 1);
        const auto search = [&](const QString &text) {
            return Search{Kind::Character, now, SearchBy::Name, text, true};
        };
        QVERIFY(!searchQuery(*school.db, search("Om")));
        QVERIFY(!searchQuery(*school.db, search("  Om  ")));
        QVERIFY(!searchQuery(*school.db, search(QString())));
        QCOMPARE(school.found(search("Oma")), QList<qint64>{1});
        QCOMPARE(school.found(search(QStringLiteral("علی"))), QList<qint64>{15});
        // without the rule two letters search
        QCOMPARE(school.found({Kind::Character, now, SearchBy::Name, "Om", false}),
                 QList<qint64>{1});
    }

    // This computer remembers it; the shared institution row is left alone.
    void firstThreeLettersIsThisComputersSetting()
    {
        // The CHK value of info row 7 is read first, so the final comparison can show the checkbox
        // setting never touches that shared row.
        CertSchool school;
        const QVariant shared = school.db->scalar("SELECT CHK FROM info WHERE SNO = 7");
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("local.ini"));
        {
            LocalSettings settings(ini);
            QVERIFY(!firstThreeLetters(settings));
            setFirstThreeLetters(settings, true);
        }
        LocalSettings again(ini);
        QVERIFY(firstThreeLetters(again));
        setFirstThreeLetters(again, false);
        LocalSettings third(ini);
        QVERIFY(!firstThreeLetters(third));
        QCOMPARE(school.db->scalar("SELECT CHK FROM info WHERE SNO = 7"), shared);
    }

    // Accepted are "StID", "AdNo N" with or without the space and in any case, or a bare digit,
    // for numbers 1 to 5. Everything else is refused: empty text, 6, 0, -1, other column names,
    // text with anything appended, Urdu and a 10000-digit string.
    void admissionNumberComesFromTheList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number"); // -1: refused
        const std::pair<const char *, int> cases[] = {
            {"StID", int(AdmissionNumber::StID)},
            {"AdNo 1", int(AdmissionNumber::AdNo1)},
            {"adno5", int(AdmissionNumber::AdNo5)},
            {"3", int(AdmissionNumber::AdNo3)},
            {"", -1},
            {"AdNo 6", -1},
            {"0", -1},
            {"-1", -1},
            {"Name", -1},
            {"ADNo1; DROP TABLE Student", -1},
            {"AdNo 1' OR '1'='1", -1},
        };
        for (const auto &[text, number] : cases)
            QTest::newRow(text[0] ? text : "empty") << QString::fromUtf8(text) << number;
        QTest::newRow("Urdu") << QStringLiteral("داخلہ") << -1;
        QTest::newRow("huge") << QString(10000, QLatin1Char('1')) << -1;
    }

    void admissionNumberComesFromTheList()
    {
        QFETCH(QString, text);
        QFETCH(int, number);
        const std::optional<AdmissionNumber> got = admissionNumberFrom(text);
        QCOMPARE(got ? int(*got) : -1, number);
    }

    // Column 2 of the first row of the first group holds the printed admission number: "A-101" for
    // AdNo1, the STID "1" for StID, and empty for AdNo2, which Omar does not have.
    void certificatePrintsTheChosenAdmissionNumber()
    {
        CertSchool school;
        Database &db = *school.db;
        const auto printedNumber = [&](AdmissionNumber n) {
            const ReportDocument doc = ReportDocument::build(db, character(db, 1, n, QString()));
            return doc.groups().at(0).rows.at(0).at(2).toString();
        };
        QCOMPARE(printedNumber(AdmissionNumber::AdNo1), QStringLiteral("A-101"));
        QCOMPARE(printedNumber(AdmissionNumber::StID), QStringLiteral("1"));
        QCOMPARE(printedNumber(AdmissionNumber::AdNo2), QString());
    }

    // Each certificate prints a signature only while its institution row is checked.
    void signatureOnlyWhileItsRowIsChecked_data()
    {
        QTest::addColumn<bool>("principal");
        QTest::addColumn<bool>("incharge");
        QTest::newRow("neither") << false << false;
        QTest::newRow("principal") << true << false;
        QTest::newRow("in-charge") << false << true;
        QTest::newRow("both") << true << true;
    }

    // A picture is attached only while its row is checked, and the in-charge one only for the four
    // kinds marked true. The HTML image count is copies times signatures: with both rows checked
    // the two-copy leaving certificate shows 2 × 2 = 4 images, and the sports certificate 1 × 1 =
    // 1.
    void signatureOnlyWhileItsRowIsChecked()
    {
        QFETCH(bool, principal);
        QFETCH(bool, incharge);
        CertSchool school;
        Database &db = *school.db;
        school.setSignatures(principal, incharge);
        SportDetails sport = *sportDetails(db, 1, school.session.CurSession);
        const QList<std::pair<ReportRequest, bool>> requests = {
            {schoolLeaving(db, 3, AdmissionNumber::AdNo1, {Today, 0}), true},
            {schoolLeaving(db, 3, AdmissionNumber::AdNo1, {Today, 32}), true},
            {character(db, 1, AdmissionNumber::AdNo1, QString()), true},
            {birth(db, 1, AdmissionNumber::AdNo1), true},
            {sports(db, 1, sport), false},
            {toWhom(db, 1, QStringLiteral("Text"), Today), false},
        };
        for (const auto &[request, hasIncharge] : requests) {
            QCOMPARE(!request.pictures.value(QStringLiteral("principal")).isEmpty(), principal);
            QCOMPARE(!request.pictures.value(QStringLiteral("incharge")).isEmpty(),
                     incharge && hasIncharge);
            // the pictures reach the page: one image per signature the row allows, per copy
            const ReportDocument doc = ReportDocument::build(db, request);
            // Only the two-copy leaving layout repeats its signatures.
            const int copies = request.layout == QLatin1String("rptSLC") ? 2 : 1;
            const int signatures = int(principal) + int(incharge && hasIncharge);
            const QString html = ReportToHtml(doc);
            QCOMPARE(int(html.count(QStringLiteral("<img"))), copies * signatures);
        }
    }

    // What a certificate cannot mean is refused with its reason.
    void refusesWhatItCannotPrint()
    {
        // Every case must throw a Refusal whose text contains the listed reason; a case that
        // returns normally reaches QFAIL. Roll numbers with letters, a minus sign, ten digits or
        // SQL text are refused, as are to-whom text made only of spaces and text one character
        // over MaxToWhomLength or MaxFieldLength.
        CertSchool school;
        Database &db = *school.db;
        const SportDetails sport = *sportDetails(db, 1, school.session.CurSession);
        SportDetails longGame = sport;
        longGame.competition = QString(MaxFieldLength + 1, QLatin1Char('x'));
        const std::pair<const char *, std::function<void()>> cases[] = {
            {"Record does not exists",
             [&] {
                 schoolLeaving(db, 999, AdmissionNumber::AdNo1, {Today, 0});
             }},
            {"Record does not exists", [&] { character(db, -1, AdmissionNumber::AdNo1, {}); }},
            {"Record does not exists", [&] { birth(db, 0, AdmissionNumber::AdNo1); }},
            {"Record does not exists", [&] { sports(db, 999, sport); }},
            {"Record does not exists", [&] { toWhom(db, 999, QStringLiteral("Text"), Today); }},
            {"has not been struck off",
             [&] {
                 schoolLeaving(db, 1, AdmissionNumber::AdNo1, {Today, 0});
             }},
            {"Roll #", [&] { character(db, 1, AdmissionNumber::AdNo1, QStringLiteral("abc")); }},
            {"Roll #", [&] { character(db, 1, AdmissionNumber::AdNo1, QStringLiteral("-5")); }},
            {"Roll #",
             [&] { character(db, 1, AdmissionNumber::AdNo1, QStringLiteral("1234567890")); }},
            {"Roll #",
             [&] { character(db, 1, AdmissionNumber::AdNo1, QStringLiteral("1' OR 1=1")); }},
            {"Write the text", [&] { toWhom(db, 1, QStringLiteral("   "), Today); }},
            {"too long",
             [&] { toWhom(db, 1, QString(MaxToWhomLength + 1, QLatin1Char('x')), Today); }},
            {"too long", [&] { sports(db, 1, longGame); }},
        };
        for (const auto &[reason, run] : cases) {
            try {
                run();
                QFAIL(qPrintable(QStringLiteral("not refused: ") + QLatin1String(reason)));
            } catch (const Refusal &r) {
                QVERIFY2(r.text.contains(QLatin1String(reason)), qPrintable(r.text));
            }
        }
        // a birth certificate needs the date
        db.exec("UPDATE Student SET DoB = NULL WHERE STID = 2");
        try {
            birth(db, 2, AdmissionNumber::AdNo1);
            QFAIL("no date of birth was not refused");
        } catch (const Refusal &r) {
            QVERIFY(r.text.contains(QLatin1String("not recorded")));
        }
        // quotes, Urdu and SQL text are printed as written
        const ReportRequest r =
            toWhom(db, 1, QStringLiteral("'; DELETE FROM Student; -- علی"), Today);
        QVERIFY(ReportToHtml(ReportDocument::build(db, r)).contains(QStringLiteral("علی")));
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM Student").toInt(), 4);
    }

    // The menu item checks the rights, opens the search with its kind and caption; the form
    // lists, and its button prints the certificate.
    void leavingCertificateFromTheMenu()
    {
        // With the section's view right off, the menu item is refused. With it on, it opens
        // "frmStdSearch" with arguments that set the certificate kind.
        FormHarness h;
        Session &session = h.school.session;
        session.CurRights[0].view = false;
        QCOMPARE(int(decide(session, "mnuSchoolLeavingCertificate").kind),
                 int(MainCommands::Decision::Kind::Refuse));
        session.CurRights[0].view = true;
        const MainCommands::Decision d = decide(session, "mnuSchoolLeavingCertificate");
        QCOMPARE(int(d.kind), int(MainCommands::Decision::Kind::Open));
        QCOMPARE(d.form, QStringLiteral("frmStdSearch"));

        // The menu's arguments set the button caption and hide the roll box, and the grid lists
        // only Kinza, the one student struck off this session.
        StudentSearchForm form(h.context);
        form.activate(d.args);
        QCOMPARE(form.windowTitle(), QStringLiteral("Student Search"));
        auto *proceed = child<QPushButton>(form, "cmdProceed");
        QCOMPARE(proceed->text(), QStringLiteral("School Leaving Certificate"));
        QVERIFY(child<QLineEdit>(form, "txtRoll")->isHidden());
        auto *grid = child<QTableView>(form, "gridStudents");
        QCOMPARE(grid->model()->rowCount(), 1);
        QCOMPARE(child<QLabel>(form, "lblRecords")->text(), QStringLiteral("Records : 1"));
        // Picking Kinza and proceeding opens one preview as a child of the form, on the one-page
        // "rptSLC" layout, without any message.
        pickRow(grid, 3);
        proceed->click();
        const QList<ReportPreview *> previews = form.findChildren<ReportPreview *>();
        QCOMPARE(previews.size(), 1);
        QCOMPARE(previews.at(0)->document().layout().name(), QStringLiteral("rptSLC"));
        QCOMPARE(previews.at(0)->pageCount(), 1);
        QVERIFY(h.messages.entries.isEmpty());

        // a search that matches nobody leaves nothing to print
        typeThenEnter(child<QLineEdit>(form, "txtSearch"), QStringLiteral("%"));
        QCOMPARE(grid->model()->rowCount(), 0);
        proceed->click();
        QCOMPARE(form.findChildren<ReportPreview *>().size(), 1);

        // rights taken away after opening: the button refuses
        child<QLineEdit>(form, "txtSearch")->clear();
        pickRow(grid, 3);
        session.CurRights[0].view = false;
        proceed->click();
        QCOMPARE(form.findChildren<ReportPreview *>().size(), 1);
        QCOMPARE(h.messages.lastText(), Access::NoViewSection);
        form.activate(d.args);
        QVERIFY(!proceed->isEnabled());
    }

    void characterCertificateTakesTheRollNumber()
    {
        // The character menu item's arguments show the roll box, and the grid lists all three
        // current-session students.
        FormHarness h;
        const MainCommands::Decision d = decide(h.school.session, "mnuCharacterCertificate");
        StudentSearchForm form(h.context);
        form.activate(d.args);
        QCOMPARE(child<QPushButton>(form, "cmdProceed")->text(),
                 QStringLiteral("Character Certificate"));
        auto *roll = child<QLineEdit>(form, "txtRoll");
        QVERIFY(!roll->isHidden());
        auto *grid = child<QTableView>(form, "gridStudents");
        QCOMPARE(grid->model()->rowCount(), 3); // the session's students, struck off or not
        pickRow(grid, 1);
        // Picking Omar fills in his stored roll number 7. The test then overrides it with 12 and
        // switches the admission number to StID, so the preview must show 12 and "1".
        QCOMPARE(roll->text(), QStringLiteral("7"));
        roll->setText(QStringLiteral("12"));
        child<QComboBox>(form, "cboAdmNo")->setCurrentText(QStringLiteral("StID"));
        child<QPushButton>(form, "cmdProceed")->click();
        const QList<ReportPreview *> previews = form.findChildren<ReportPreview *>();
        QCOMPARE(previews.size(), 1);
        const QString html = ReportToHtml(previews.at(0)->document());
        QVERIFY(html.contains(QLatin1String("Son of Mr.")));
        QVERIFY(html.contains(QLatin1String(">12<")));
        QCOMPARE(previews.at(0)->document().groups().at(0).rows.at(0).at(2).toString(),
                 QStringLiteral("1"));

        // the dashboard's quick search opens it without a certificate: a look-up only
        form.activate({});
        QVERIFY(!child<QPushButton>(form, "cmdProceed")->isEnabled());
        QCOMPARE(child<QPushButton>(form, "cmdProceed")->text(), QStringLiteral("&Proceed"));
        QVERIFY(roll->isHidden());
        QCOMPARE(grid->model()->rowCount(), 3);
    }

    // "Use first 3 letters" is kept on this computer when ticked on the form.
    void firstThreeLettersOnTheForm()
    {
        // The value of info row 7 is kept so the test can show that ticking the box changes only
        // h.settings.
        FormHarness h;
        const QVariant shared = h.school.db->scalar("SELECT CHK FROM info WHERE SNO = 7");
        StudentSearchForm form(h.context);
        form.activate(decide(h.school.session, "mnuBirthCertificate").args);
        auto *grid = child<QTableView>(form, "gridStudents");
        auto *first3 = child<QCheckBox>(form, "chkFirst3");
        QVERIFY(!first3->isChecked());
        first3->click();
        QVERIFY(firstThreeLetters(h.settings));
        QCOMPARE(h.school.db->scalar("SELECT CHK FROM info WHERE SNO = 7"), shared);
        // With the box ticked, "Om" lists nothing and "Oma" lists Omar alone; a form built later
        // reads the setting and starts ticked.
        typeThenEnter(child<QLineEdit>(form, "txtSearch"), QStringLiteral("Om"));
        QCOMPARE(grid->model()->rowCount(), 0);
        typeThenEnter(child<QLineEdit>(form, "txtSearch"), QStringLiteral("Oma"));
        QCOMPARE(grid->model()->rowCount(), 1);
        // a form opened later starts with the box ticked
        StudentSearchForm again(h.context);
        QVERIFY(child<QCheckBox>(again, "chkFirst3")->isChecked());
    }

    void sportsAndToWhomPassThroughTheirForms()
    {
        // Proceeding on the sports search asks the opener for "frmSportCert", which comes up
        // filled in with Laiba's name and class and an empty game. Typing a game and printing
        // yields a preview containing it.
        FormHarness h;
        StudentSearchForm form(h.context);
        form.activate(decide(h.school.session, "mnuSportsCertificate").args);
        pickRow(child<QTableView>(form, "gridStudents"), 2);
        child<QPushButton>(form, "cmdProceed")->click();
        QCOMPARE(h.opener.opened, QStringLiteral("frmSportCert"));
        ChildForm &sport = *h.opener.form;
        QCOMPARE(sport.windowTitle(), QStringLiteral("Sport Certificate"));
        QCOMPARE(child<QLineEdit>(sport, "txtName")->text(), QStringLiteral("Laiba Siddiqui"));
        QCOMPARE(child<QLineEdit>(sport, "txtClass")->text(), QStringLiteral("Two"));
        QVERIFY(child<QLineEdit>(sport, "txtGame")->text().isEmpty());
        child<QLineEdit>(sport, "txtGame")->setText(QStringLiteral("Table Tennis"));
        child<QPushButton>(sport, "cmdCertificate")->click();
        QList<ReportPreview *> previews = sport.findChildren<ReportPreview *>();
        QCOMPARE(previews.size(), 1);
        QVERIFY(ReportToHtml(previews.at(0)->document()).contains(QLatin1String("Table Tennis")));

        // The same search form is activated again for to-whom. The opener replaces its stored
        // form, so the to-whom form is taken fresh from h.opener.form.
        form.activate(decide(h.school.session, "mnuToWhomitmayconcern").args);
        pickRow(child<QTableView>(form, "gridStudents"), 2);
        child<QPushButton>(form, "cmdProceed")->click();
        QCOMPARE(h.opener.opened, QStringLiteral("frmToWhom"));
        ChildForm &toWhom = *h.opener.form;
        auto *text = child<QPlainTextEdit>(toWhom, "txtText");
        // The default text follows Laiba's gender ("D/O"). Text appended by the clerk reaches the
        // preview, while emptied text is refused with "Write the text" and adds no preview.
        QVERIFY(text->toPlainText().contains(QLatin1String(" D/O Ghulam Rasool")));
        text->setPlainText(text->toPlainText() + QStringLiteral(" She won the debate."));
        child<QPushButton>(toWhom, "cmdCertificate")->click();
        previews = toWhom.findChildren<ReportPreview *>();
        QCOMPARE(previews.size(), 1);
        QVERIFY(ReportToHtml(previews.at(0)->document()).contains(QLatin1String("won the debate")));
        // an emptied text is refused, and prints nothing
        text->clear();
        child<QPushButton>(toWhom, "cmdCertificate")->click();
        QCOMPARE(toWhom.findChildren<ReportPreview *>().size(), 1);
        QVERIFY(h.messages.lastText().contains(QLatin1String("Write the text")));
    }

    void printsByNameFromTheCommandLine()
    {
        CertSchool school;
        // Runs the built schoolctl program against the fixture's own database, passed to it as
        // --db with the URL that createInstalled filled in.
        const auto ctl = [&](const QStringList &args) {
            return runSchoolCtl(QStringLiteral(SCHOOLCTL),
                                QStringList{QStringLiteral("--db"), school.url.toString()} + args);
        };
        // "--list" names all six certificate layouts and shows the "--param admission=" option.
        const CtlRun list = ctl({"report", "--list"});
        QCOMPARE(list.code, 0);
        for (const char *name :
             {"rptSLC", "rptSLC32", "rptCharacter", "rptBirthCer", "rptSportCert", "rptToWhom"})
            QVERIFY2(list.out.contains(QLatin1String(name)), name);
        QVERIFY(list.out.contains(QLatin1String("--param admission=")));

        // The leaving report printed as CSV must contain Kinza; the birth report for student 2,
        // with the admission number set to StID, must contain Laiba.
        const CtlRun slc = ctl({"report", "rptSLC", "--csv"});
        QCOMPARE(slc.code, 0);
        QVERIFY2(slc.out.contains(QLatin1String("Kinza Ali")), qPrintable(slc.out + slc.err));
        const CtlRun birthCsv = ctl({"report", "rptBirthCer", "--param", "student=2", "--param",
                                     "admission=StID", "--csv"});
        QCOMPARE(birthCsv.code, 0);
        QVERIFY(birthCsv.out.contains(QLatin1String("Laiba Siddiqui")));

        const std::pair<QStringList, const char *> refused[] = {
            {{"rptSLC", "--param", "student=abc"}, "is not a student ID"},
            {{"rptSLC", "--param", "student=-3"}, "is not a student ID"},
            {{"rptSLC", "--param", "student=1"}, "has not been struck off"},
            {{"rptCharacter", "--param", "admission=ADNo1; DROP TABLE Student"},
             "is not an admission number"},
            {{"rptCharacter", "--param", "roll=1 OR 1=1"}, "Roll #"},
            {{"rptToWhom", "--param", "text="}, "Write the text"},
            {{"rptBirthCer", "--param", "student=999"}, "Record does not exists"},
        };
        // Each bad parameter must end with a non-zero exit code, its reason on stderr and nothing
        // on stdout. The final count of 4 shows that none of the runs changed the Student table.
        for (const auto &[args, message] : refused) {
            const CtlRun run = ctl(QStringList{"report"} + args + QStringList{"--csv"});
            QVERIFY2(run.code != 0, qPrintable(args.join(' ')));
            QVERIFY2(run.err.contains(QLatin1String(message)), qPrintable(run.err));
            QVERIFY(run.out.isEmpty());
        }
        QCOMPARE(school.db->scalar("SELECT COUNT(*) FROM Student").toInt(), 4);
    }
};

// QTEST_MAIN supplies main() and runs every private slot in order. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestCertificates)
#include "test_certificates.moc"
