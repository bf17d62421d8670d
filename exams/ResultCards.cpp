/*
 * Picks the students for detailed marks certificates and progress reports from the compiled
 * summary rows and checks a form's choice. Each student becomes a ReportRequest of labels, a
 * subject query and pictures; writeHtmlPage instead writes every certificate of a choice into one
 * HTML page with its pictures beside it. The Choice passes through appendChoice into SQL
 * conditions. dmcStudents and progressStudents give the ordered STIDs that the checks test for
 * emptiness and that the runs and the HTML page walk. Heading, address, phone and the shared
 * pictures are read once per run into Common, which the per-student lambdas capture.
 */
#include "ResultCards.h"

#include "core/InfoRow.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"
#include "core/export/OutputFile.h"
#include "core/pictures/Pictures.h"
#include "core/report/ReportError.h"
#include "core/report/ReportFormats.h"
#include "core/text/NumberWords.h"
#include "students/StudentReportRequests.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>

#include <stdexcept>

namespace ResultCards {

namespace {

// The choice's conditions over the summary rows of alias x, in the order the form's boxes
// stand; the session and examination only when given.
void appendChoice(Query &q, const Choice &c, qint64 stid, bool withExam)
{
    // Each condition and its bind are appended in the same step, so the placeholders and q.binds
    // stay in the same order.
    if (!c.session.isEmpty()) {
        q.sql += QStringLiteral(" AND x.SchSession = ?");
        q.binds << c.session;
    }
    // withExam false lets the progress report span every examination; an exid of 0 or less also
    // means all examinations.
    if (withExam && c.exid > 0) {
        q.sql += QStringLiteral(" AND x.EXID = ?");
        q.binds << c.exid;
    }
    // A null QVariant means the box was left empty; any non-null value, even 0, is bound as given.
    if (!c.classId.isNull()) {
        q.sql += QStringLiteral(" AND x.ClassID = ?");
        q.binds << c.classId;
    }
    if (!c.secId.isNull()) {
        q.sql += QStringLiteral(" AND x.SecID = ?");
        q.binds << c.secId;
    }
    // stid 0 is the "all students" value that chosenStudent returns.
    if (stid > 0) {
        q.sql += QStringLiteral(" AND x.STID = ?");
        q.binds << stid;
    }
}

// The student box: empty for all, else a student number; -1 for anything else.
qint64 chosenStudent(const Choice &c)
{
    const QString text = c.stid.toString().trimmed();
    if (text.isEmpty())
        return 0;
    // Text that parseRecordNumber rejects gives -1. checkCommon refuses that value, and
    // dmcStudents and progressStudents answer it with an empty list.
    const std::optional<qint64> n = parseRecordNumber(text);
    return n ? *n : -1;
}

// Reads the first column of each row as an STID, keeping the query's order.
QList<qint64> ids(Database &db, const Query &q)
{
    QList<qint64> out;
    SqlQuery r(db, q.sql);
    r.exec(q.binds);
    while (r.next())
        out << r.value(0).toLongLong();
    return out;
}

// One value of the info table, from the row infoSno picks. It is trimmed so the heading and
// address joins carry no stray spaces.
QString infoText(Database &db, InfoRow row)
{
    return LookupValue(db, QStringLiteral("info"), QStringLiteral("Valu"),
                       QStringLiteral("SNO = ?"), {infoSno(row)})
        .toString()
        .trimmed();
}

// The institution's name and city, as the cards head them.
QString headingOf(Database &db)
{
    // The outer trimmed drops the joining space when either part is empty.
    return (infoText(db, InfoRow::Name) + QLatin1Char(' ') + infoText(db, InfoRow::City)).trimmed();
}

// Looked up by session and EXID together, so the name is that of the exam in the chosen session.
QString examName(Database &db, const QString &session, qint64 exid)
{
    return LookupValue(db, QStringLiteral("Exams"), QStringLiteral("Exam"),
                       QStringLiteral("SchSession = ? AND EXID = ?"), {session, exid})
        .toString();
}

// A mark held as text: digits count, "A", "-" and empty count 0.
double markValue(const QVariant &v)
{
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? d : 0.0;
}

// An informational refusal for a valid choice that selects nobody. With one student chosen it
// names him and gives the stid box, else it speaks of the whole choice. progress only picks the
// title and whether the message says session or examination.
Refused noResult(qint64 stid, bool progress)
{
    const QString title =
        progress ? QStringLiteral("Progress Report") : QStringLiteral("Detailed Marks Certificate");
    if (stid > 0)
        return Refusal(title,
                       QStringLiteral("Student %1 has no compiled result %2. Compile the results "
                                      "first.")
                           .arg(stid)
                           .arg(progress ? QStringLiteral("in this session")
                                         : QStringLiteral("in this examination")),
                       QStringLiteral("stid"), Refusal::Kind::Information);
    return Refusal(title,
                   QStringLiteral("There is no compiled result to print for this choice. Compile "
                                  "the results first."),
                   {}, Refusal::Kind::Information);
}

// The checks run in the form's order: session, then the examination when needExam, then the
// student box. The first failure is returned, together with the box it concerns.
Refused checkCommon(const Choice &c, bool needExam)
{
    if (c.session.trimmed().isEmpty())
        return Refusal(QStringLiteral("Session"), QStringLiteral("Select a Session Please"),
                       QStringLiteral("session"));
    if (needExam && c.exid <= 0)
        return Refusal(QStringLiteral("Exam"), QStringLiteral("Select an exam Please"),
                       QStringLiteral("exam"));
    if (chosenStudent(c) < 0)
        return Refusal(QStringLiteral("STID"),
                       QStringLiteral("Enter a student ID in digits, or leave it empty for all "
                                      "students."),
                       QStringLiteral("stid"));
    return std::nullopt;
}

// What every certificate of a run shares, read once and copied into each request. commonOf leaves
// exam empty; only the certificate paths fill it.
struct Common
{
    SharedPictures pictures;
    QString exam; // the certificates' examination
    QString heading;
    QString address;
    QString phone;
};

Common commonOf(Database &db)
{
    return {sharedPictures(db),
            {},
            headingOf(db),
            infoText(db, InfoRow::Address),
            infoText(db, InfoRow::Contact)};
}

// Builds one certificate. The summary row gives the labels, positions and counts, and the report's
// own query lists the subject lines. Returns nothing when the student has no summary row for the
// session and examination.
std::optional<ReportRequest> dmcRequest(Database &db, const QString &session, qint64 exid,
                                        qint64 stid, const Common &common, qint64 schoolCount)
{
    // The two subqueries count the summary rows of the same section and of the same class, so a
    // position can read "3 out of 40". The school count is passed in so that a run works it out
    // once. The LEFT JOINs keep a student whose class or section row is gone, with empty names.
    SqlQuery q(db,
               QStringLiteral(
                   "SELECT x.RollNo, t.Name, t.FName, c.Name AS ClassName, s.NAME AS SecName, "
                   "x.Mtotal, x.MObt, x.PMTotal, x.PMObt, x.GMTotal, x.GMObt, x.inWords, "
                   "x.Percentage, x.Grade, x.Result, x.Remarks, x.PinSec, x.PinClass, x.PinSch, "
                   "(SELECT COUNT(*) FROM StdExamSummary y WHERE y.SchSession = x.SchSession AND "
                   "y.EXID = x.EXID AND y.ClassID = x.ClassID AND y.SecID = x.SecID) AS SecStdNo, "
                   "(SELECT COUNT(*) FROM StdExamSummary y WHERE y.SchSession = x.SchSession AND "
                   "y.EXID = x.EXID AND y.ClassID = x.ClassID) AS ClassStdNo "
                   "FROM StdExamSummary x INNER JOIN Student t ON t.STID = x.STID "
                   "LEFT JOIN Classes c ON c.ClassID = x.ClassID "
                   "LEFT JOIN Sect s ON s.SecID = x.SecID "
                   "WHERE x.SchSession = ? AND x.EXID = ? AND x.STID = ?"));
    q.exec({session, exid, stid});
    if (!q.next())
        return std::nullopt;
    ReportRequest r;
    r.layout = QLatin1String(DmcLayout);
    r.sql = QStringLiteral("SELECT SBID, Subject, GMTotal, MObt, PMObt, GMObt, inWords FROM "
                           "StdExam WHERE SchSession = ? AND EXID = ? AND STID = ? ORDER BY SBID");
    r.binds = {session, exid, stid};
    r.logo = false;
    r.header = false;
    QVariantMap &l = r.labels;
    l[QStringLiteral("Lbsc")] = common.heading;
    l[QStringLiteral("LblExam")] =
        QStringLiteral("Exam : %1  Session : %2").arg(common.exam, session);
    l[QStringLiteral("txtName")] = q.value(QStringLiteral("Name"));
    l[QStringLiteral("txtFName")] = q.value(QStringLiteral("FName"));
    l[QStringLiteral("txtRollNo")] = markText(q.value(QStringLiteral("RollNo")));
    l[QStringLiteral("txtClassName")] = QStringLiteral("%1 ( %2 )")
                                            .arg(q.value(QStringLiteral("ClassName")).toString(),
                                                 q.value(QStringLiteral("SecName")).toString());
    // The grand total, theory, practical and grand obtained labels go through markText, so 100.0
    // prints 100.
    l[QStringLiteral("Text5")] = markText(q.value(QStringLiteral("GMTotal")));
    l[QStringLiteral("Text6")] = markText(q.value(QStringLiteral("MObt")));
    l[QStringLiteral("Text13")] = markText(q.value(QStringLiteral("PMObt")));
    l[QStringLiteral("Text14")] = markText(q.value(QStringLiteral("GMObt")));
    // The stored words win; only when inWords is blank are the words made from GMObt.
    QString words = q.value(QStringLiteral("inWords")).toString().trimmed();
    if (words.isEmpty())
        words = NumberToText(q.value(QStringLiteral("GMObt")).toDouble()).trimmed();
    l[QStringLiteral("Text7")] = words;
    l[QStringLiteral("txtPercentage")] =
        QString::number(q.value(QStringLiteral("Percentage")).toDouble(), 'f', 2);
    l[QStringLiteral("Text9")] = q.value(QStringLiteral("Result"));
    l[QStringLiteral("Text10")] = q.value(QStringLiteral("Grade"));
    l[QStringLiteral("Text8")] = q.value(QStringLiteral("Remarks"));
    // The position is shown as stored and the count goes through markText: PinSec 3 with SecStdNo
    // 40 reads "3  out of  40".
    const auto outOf = [](const QVariant &position, const QVariant &count) {
        return QStringLiteral("%1  out of  %2").arg(position.toString(), markText(count));
    };
    l[QStringLiteral("TxtPinSec")] =
        outOf(q.value(QStringLiteral("PinSec")), q.value(QStringLiteral("SecStdNo")));
    l[QStringLiteral("Text1")] =
        outOf(q.value(QStringLiteral("PinClass")), q.value(QStringLiteral("ClassStdNo")));
    l[QStringLiteral("Text3")] = outOf(q.value(QStringLiteral("PinSch")), schoolCount);
    // Address and phone share one line; trimmed so a missing phone leaves no trailing space.
    l[QStringLiteral("Lbladdress")] = (common.address + QLatin1Char(' ') + common.phone).trimmed();
    // Only the photograph belongs to the student; the other three pictures come from common.
    r.pictures = {{QStringLiteral("monogram"), common.pictures.monogram},
                  {QStringLiteral("photo"), StudentReportRequests::photograph(db, stid)},
                  {QStringLiteral("principal"), common.pictures.principal},
                  {QStringLiteral("controller"), common.pictures.controller}};
    return r;
}

// Every summary row of the examination in the session, across all classes: the count that the
// school position is out of.
qint64 schoolCountOf(Database &db, const QString &session, qint64 exid)
{
    return CountRecords(db, QStringLiteral("StdExamSummary"),
                        QStringLiteral("SchSession = ? AND EXID = ?"), {session, exid});
}

// Builds one progress report over the session's examinations. Returns nothing when the student has
// no summary row in the session or no row in QStudent. The student's details come from QStudent by
// StID, not from the summary rows.
std::optional<ReportRequest> progressRequest(Database &db, const QString &session, qint64 stid,
                                             const Common &common)
{
    if (CountRecords(db, QStringLiteral("StdExamSummary"),
                     QStringLiteral("SchSession = ? AND STID = ?"), {session, stid}) == 0)
        return std::nullopt;
    SqlQuery q(db, QStringLiteral("SELECT StID, Name, FName, RollNo, ClassName, SecName FROM "
                                  "QStudent WHERE StID = ?"));
    q.exec({stid});
    if (!q.next())
        return std::nullopt;
    ReportRequest r;
    r.layout = QLatin1String(ProgressLayout);
    // the subject lines of every compiled examination, each with its examination's totals
    r.sql = QStringLiteral(
        "SELECT e.EXID, x.Exam, e.SBID, e.Subject, e.Mtotal AS MTotal, e.MObt, e.PMTotal, "
        "e.PMObt, e.GMTotal, e.GMObt, e.inWords, m.Mtotal AS SMTotal, m.MObt AS SMObt, "
        "m.PMTotal AS SPMTotal, m.PMObt AS SPMObt, m.GMTotal AS SGMTotal, m.GMObt AS SGMObt, "
        "m.inWords AS SinWords, ROUND(CAST(m.Percentage AS NUMERIC), 2) AS Percentage, m.PinSec, "
        "m.Remarks "
        "FROM StdExam e INNER JOIN StdExamSummary m ON m.SchSession = e.SchSession AND "
        "m.EXID = e.EXID AND m.STID = e.STID INNER JOIN Exams x ON x.EXID = e.EXID AND "
        "x.SchSession = e.SchSession WHERE e.SchSession = ? AND e.STID = ? ORDER BY e.EXID, "
        "e.SBID");
    // The inner join with StdExamSummary keeps only the examinations compiled for the student, so
    // an uncompiled examination adds no lines.
    r.binds = {session, stid};
    r.logo = false;
    r.header = false;
    QVariantMap &l = r.labels;
    l[QStringLiteral("Lbsc")] = common.heading;
    l[QStringLiteral("Label7")] = common.address;
    l[QStringLiteral("Label8")] = common.phone;
    l[QStringLiteral("Label16")] = QStringLiteral("Session : ") + session;
    l[QStringLiteral("txtSTID")] = markText(q.value(QStringLiteral("StID")));
    l[QStringLiteral("txtName")] = q.value(QStringLiteral("Name"));
    l[QStringLiteral("txtFName")] = q.value(QStringLiteral("FName"));
    l[QStringLiteral("txtRollNo")] = markText(q.value(QStringLiteral("RollNo")));
    l[QStringLiteral("txtClassName")] = q.value(QStringLiteral("ClassName"));
    l[QStringLiteral("txtSecName")] = q.value(QStringLiteral("SecName"));
    r.pictures = {{QStringLiteral("monogram"), common.pictures.monogram},
                  {QStringLiteral("photo"), StudentReportRequests::photograph(db, stid)},
                  {QStringLiteral("principal"), common.pictures.principal},
                  {QStringLiteral("controller"), common.pictures.controller}};
    return r;
}

// Turns a value into text and passes it through HtmlEscape before it enters the page.
QString esc(const QVariant &v)
{
    return HtmlEscape(v.toString());
}

// Writes bytes as folder/name once; the page's link to it, or empty when there are none.
QString writePicture(const QByteArray &bytes, const QString &folder, const QString &relative,
                     const QString &name)
{
    // An empty picture writes no file and gives an empty link, which img turns into a blank cell.
    if (bytes.isEmpty())
        return {};
    // QSaveFile replaces the named file only on commit, so a failed write leaves no half-written
    // picture. Any failing step throws, with the file's error.
    QSaveFile f(QDir(folder).filePath(name));
    if (!QDir().mkpath(folder) || !f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() ||
        !f.commit())
        throw std::runtime_error(
            QStringLiteral("Cannot write %1: %2")
                .arg(QDir::toNativeSeparators(QDir(folder).filePath(name)), f.errorString())
                .toStdString());
    // The link is relative to the page, so the HTML and its _files folder can be moved together.
    return relative + QLatin1Char('/') + name;
}

// A blank cell for a missing picture keeps the table's layout; the link is escaped as an attribute
// value.
QString img(const QString &link, int width, int height)
{
    if (link.isEmpty())
        return QStringLiteral("&nbsp;");
    return QStringLiteral("<img alt=\"\" src=\"%1\" width=\"%2\" height=\"%3\">")
        .arg(HtmlEscape(link))
        .arg(width)
        .arg(height);
}

// Styles shared by every certificate on the page: t01 is the bordered marks table, and black and
// white circle the grand mark of a failed and a passed subject.
const QString PageStyle =
    QStringLiteral("<style>table{border-collapse:collapse}"
                   "table.t00,table.t01{width:600px}"
                   "table.t01 td,table.t01 th{border:1px solid #000;padding:2px 4px}"
                   "span.name{text-decoration:underline}"
                   "span.black{background:#000;color:#fff;border-radius:50%;padding:2px 6px}"
                   "span.white{background:#fff;color:#000;border:1px solid #000;border-radius:50%;"
                   "padding:2px 6px}"
                   "table.pos{border:1px solid #000}</style>\n");

} // namespace

// The students the form lists for the choice: compiled summaries joined to QStudent, active ones
// only. The name box matches anywhere in the name through the dialect's ilike operator.
Query studentGrid(Database &db, const Choice &choice)
{
    // over every examination (the progress report) a student is listed once
    const bool once = choice.exid <= 0;
    // DISTINCT drops the repeats a student has across examinations when no examination is chosen.
    Query q{QStringLiteral("SELECT %1x.STID, x.RollNo, q.Name, q.FName, q.Gender, q.ClassName, "
                           "q.SecName FROM QStudent q INNER JOIN StdExamSummary x ON "
                           "q.StID = x.STID WHERE q.ACT = 1")
                .arg(once ? QStringLiteral("DISTINCT ") : QString()),
            {}};
    appendChoice(q, choice, 0, true);
    if (!choice.name.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" AND q.Name %1 ?").arg(db.dialect().ilike());
        // The % on both sides matches the trimmed text anywhere in the name.
        q.binds << QStringLiteral("%") + choice.name.trimmed() + QStringLiteral("%");
    }
    q.sql += once ? QStringLiteral(" ORDER BY x.RollNo, x.STID")
                  : QStringLiteral(" ORDER BY x.RollNo, x.STID, x.EXID");
    return q;
}

// The STIDs of the certificates to print, ordered by class, section and roll number; the join with
// Student drops summaries whose student row is gone. No session, no examination or an unreadable
// student box give an empty list, the same as a choice that matches nobody. So callers run
// checkDmc first.
QList<qint64> dmcStudents(Database &db, const Choice &choice)
{
    const qint64 stid = chosenStudent(choice);
    if (choice.session.isEmpty() || choice.exid <= 0 || stid < 0)
        return {};
    Query q{QStringLiteral("SELECT x.STID FROM StdExamSummary x INNER JOIN Student t ON "
                           "t.STID = x.STID WHERE 1 = 1"),
            {}};
    appendChoice(q, choice, stid, true);
    q.sql += QStringLiteral(" ORDER BY x.ClassID, x.SecID, x.RollNo, x.STID");
    return ids(db, q);
}

QList<qint64> progressStudents(Database &db, const Choice &choice)
{
    const qint64 stid = chosenStudent(choice);
    if (choice.session.isEmpty() || stid < 0)
        return {};
    // students on roll, in their present class and section, with a result in the session
    Query q{QStringLiteral("SELECT x.STID FROM Student x WHERE x.ACT = 1 AND EXISTS (SELECT 1 "
                           "FROM StdExamSummary m WHERE m.STID = x.STID AND m.SchSession = ?)"),
            {choice.session}};
    // The session is already bound in EXISTS, so clearing it stops appendChoice from adding
    // x.SchSession. withExam false drops the examination, so class, section and student match the
    // student's present row in Student.
    Choice present = choice;
    present.session.clear();
    appendChoice(q, present, stid, false);
    q.sql += QStringLiteral(" ORDER BY x.ClassID, x.SecID, x.RollNo, x.STID");
    return ids(db, q);
}

// Runs the student query to tell an empty choice from an invalid one; dmcRun and writeHtmlPage run
// it again.
Refused checkDmc(Database &db, const Choice &choice)
{
    if (Refused r = checkCommon(choice, true))
        return r;
    if (dmcStudents(db, choice).isEmpty())
        return noResult(chosenStudent(choice), false);
    return std::nullopt;
}

// Like checkDmc without the examination, since the report needs only a session.
Refused checkProgress(Database &db, const Choice &choice)
{
    if (Refused r = checkCommon(choice, false))
        return r;
    if (progressStudents(db, choice).isEmpty())
        return noResult(chosenStudent(choice), true);
    return std::nullopt;
}

// Reads the logo row of info and the two signatures once, for every card of a run to share.
SharedPictures sharedPictures(Database &db)
{
    return {ReadPicture(db, QStringLiteral("info"), QStringLiteral("SNO"), infoSno(InfoRow::Logo)),
            StudentReportRequests::signature(db, InfoRow::PrincipalSignature),
            StudentReportRequests::signature(db, InfoRow::ExamControllerSignature)};
}

// A single certificate with its own lookups of heading, exam name and school count; the caller
// supplies the pictures, so repeated calls need not read them again.
std::optional<ReportRequest> dmc(Database &db, const QString &session, qint64 exid, qint64 stid,
                                 const SharedPictures &pictures)
{
    Common common = commonOf(db);
    common.pictures = pictures;
    common.exam = examName(db, session, exid);
    return dmcRequest(db, session, exid, stid, common, schoolCountOf(db, session, exid));
}

std::optional<ReportRequest> progressReport(Database &db, const QString &session, qint64 stid,
                                            const SharedPictures &pictures)
{
    Common common = commonOf(db);
    common.pictures = pictures;
    return progressRequest(db, session, stid, common);
}

// Reads the student list, heading and school count once, then builds one request per index. The
// lambda copies what it needs, so the run does not depend on choice afterwards. A student whose
// summary has gone between listing and printing raises ReportError.
ReportRun dmcRun(Database &db, const Choice &choice)
{
    const QList<qint64> students = dmcStudents(db, choice);
    Common common = commonOf(db);
    common.exam = examName(db, choice.session, choice.exid);
    const qint64 schoolCount = schoolCountOf(db, choice.session, choice.exid);
    ReportRun run;
    run.title = QStringLiteral("Detailed Marks Certificate %1 %2").arg(common.exam, choice.session);
    run.count = int(students.size());
    // i indexes students within run.count; the Database given at print time is the one queried.
    run.request = [students, common, schoolCount, session = choice.session,
                   exid = choice.exid](Database &db, const Session &, int i) {
        std::optional<ReportRequest> r =
            dmcRequest(db, session, exid, students.at(i), common, schoolCount);
        if (!r)
            throw ReportError(QStringLiteral("The result of student %1 is no longer compiled.")
                                  .arg(students.at(i)));
        return *r;
    };
    return run;
}

// Like dmcRun but for the session's progress reports, which need no exam name or school count.
ReportRun progressRun(Database &db, const Choice &choice)
{
    const QList<qint64> students = progressStudents(db, choice);
    const Common common = commonOf(db);
    ReportRun run;
    run.title = QStringLiteral("Progress Report %1").arg(choice.session);
    run.count = int(students.size());
    run.request = [students, common, session = choice.session](Database &db, const Session &,
                                                               int i) {
        std::optional<ReportRequest> r = progressRequest(db, session, students.at(i), common);
        if (!r)
            throw ReportError(QStringLiteral("The result of student %1 is no longer compiled.")
                                  .arg(students.at(i)));
        return *r;
    };
    return run;
}

// Writes every certificate of the choice into folder/DMC1.html, with the pictures in DMC1_files
// beside it, and returns the page's path. The shared pictures are written once before the loop,
// and each student's photograph as STID.jpg. progress is called before each student with (done,
// total) and once more with (total, total) at the end. A false answer cancels the output and
// returns an empty path; file errors throw std::runtime_error.
QString writeHtmlPage(Database &db, const Session &session, const Choice &choice, int spacing,
                      const QString &folder,
                      const std::function<bool(int done, int total)> &progress)
{
    const QString base = QStringLiteral("DMC1");
    const QString filesFolder = QDir(folder).filePath(base + QStringLiteral("_files"));
    const QString relative = base + QStringLiteral("_files");
    const QList<qint64> students = dmcStudents(db, choice);
    const SharedPictures pictures = sharedPictures(db);
    const QString monogram =
        writePicture(pictures.monogram, filesFolder, relative, QStringLiteral("SchoolMono.jpg"));
    const QString principal =
        writePicture(pictures.principal, filesFolder, relative, QStringLiteral("tmpPr.jpg"));
    const QString controller =
        writePicture(pictures.controller, filesFolder, relative, QStringLiteral("tmpCntr.jpg"));
    const QString exam = examName(db, choice.session, choice.exid);
    // The spacing below each certificate is held to 0..MaxSpacing, whatever the caller passes.
    const int gap = qBound(0, spacing, MaxSpacing);

    const QString path = QDir(folder).filePath(base + QStringLiteral(".html"));
    if (!QDir().mkpath(folder))
        throw std::runtime_error(
            QStringLiteral("Cannot create %1").arg(QDir::toNativeSeparators(folder)).toStdString());
    OutputFile out(path);
    if (!out.open())
        throw std::runtime_error(QStringLiteral("Cannot write %1: %2")
                                     .arg(QDir::toNativeSeparators(path), out.errorString())
                                     .toStdString());
    const auto write = [&out](const QString &html) { out.device()->write(html.toUtf8()); };
    write(QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>\n")
              .arg(HtmlEscape(QStringLiteral("Detailed Marks Certificate"))) +
          PageStyle + QStringLiteral("</head><body>\n"));

    // who and lines are prepared once and executed again for each student.
    SqlQuery who(db, QStringLiteral("SELECT x.RollNo, t.Name, t.FName, c.Name AS ClassName, "
                                    "s.NAME AS SecName, x.Percentage, x.Result, x.Remarks, "
                                    "x.Grade, x.PinSec, x.PinClass, x.PinSch FROM StdExamSummary x "
                                    "INNER JOIN Student t ON t.STID = x.STID "
                                    "LEFT JOIN Classes c ON c.ClassID = x.ClassID "
                                    "LEFT JOIN Sect s ON s.SecID = x.SecID "
                                    "WHERE x.SchSession = ? AND x.EXID = ? AND x.STID = ?"));
    SqlQuery lines(db, QStringLiteral("SELECT SBID, Subject, Mtotal, MObt, MPass, PMTotal, PMObt, "
                                      "PMPass, GMTotal, GMObt, inWords FROM StdExam WHERE "
                                      "SchSession = ? AND EXID = ? AND STID = ? ORDER BY SBID"));
    const int total = int(students.size());
    for (int i = 0; i < total; ++i) {
        if (progress && !progress(i, total)) {
            out.cancel();
            return {};
        }
        const qint64 stid = students.at(i);
        who.exec({choice.session, choice.exid, stid});
        // A listed student who no longer has a summary row is skipped here, whereas dmcRun throws.
        if (!who.next())
            continue;
        const QString photo = writePicture(StudentReportRequests::photograph(db, stid), filesFolder,
                                           relative, QStringLiteral("%1.jpg").arg(stid));
        QString h;
        // The card heading comes from the Session's school name, cut to 37 characters, with its
        // address and phone, not from the info rows that the report cards use.
        h += QStringLiteral("<div class=\"dmc\">\n<center><div style=\"font-size:20pt;"
                            "font-weight:bold\">%1</div><div style=\"font-size:14pt\">%2</div>"
                            "<div style=\"font-size:11pt\">%3</div></center>\n")
                 .arg(HtmlEscape(session.SchoolName.left(37)), HtmlEscape(session.SchoolAddress),
                      HtmlEscape(session.SchoolPhone));
        h += QStringLiteral(
                 "<table class=\"t00\" align=\"center\"><tr><td width=\"100\">%1</td>"
                 "<td align=\"center\"><b style=\"font-size:16pt\">Detailed Marks "
                 "Certificate</b><div>Session : %2</div><div>%3</div></td><td width=\"100\" "
                 "align=\"right\">%4</td></tr></table>\n")
                 .arg(img(monogram, 100, 100), HtmlEscape(choice.session), HtmlEscape(exam),
                      img(photo, 100, 100));
        h += QStringLiteral("<table class=\"t00\" align=\"center\"><tr><td>Name :</td><td><span "
                            "class=\"name\">%1</span></td><td>Roll No :</td><td><span "
                            "class=\"name\">%2</span></td></tr><tr><td>Father Name :</td><td>"
                            "<span class=\"name\">%3</span></td><td>Class :</td><td><span "
                            "class=\"name\">%4 ( %5 )</span></td></tr></table>\n")
                 .arg(esc(who.value(QStringLiteral("Name"))),
                      HtmlEscape(markText(who.value(QStringLiteral("RollNo")))),
                      esc(who.value(QStringLiteral("FName"))),
                      esc(who.value(QStringLiteral("ClassName"))),
                      esc(who.value(QStringLiteral("SecName"))));
        h += QStringLiteral("<table class=\"t01\" align=\"center\"><tr><th rowspan=\"2\">Subjects"
                            "</th><th rowspan=\"2\">Total Marks</th><th colspan=\"4\">Marks "
                            "Obtained</th></tr><tr><th>Theory</th><th>Practical Oral</th><th>Total"
                            "</th><th>In words</th></tr>\n");
        // The totals are summed from the subject lines rather than read from the summary row, with
        // markValue counting "A" and "-" as 0.
        double maxSum = 0, theorySum = 0, practicalSum = 0;
        lines.exec({choice.session, choice.exid, stid});
        while (lines.next()) {
            // For example, MPass 33 and PMPass 10 against a grand mark of 40 fail the subject, and
            // its mark is shown in a black circle.
            const double obtained = markValue(lines.value(QStringLiteral("GMObt")));
            // a subject failed: its passing marks above what was obtained
            const bool failed = markValue(lines.value(QStringLiteral("MPass"))) +
                                    markValue(lines.value(QStringLiteral("PMPass"))) >
                                obtained;
            // The maximum adds the theory and practical maxima of each subject: 75 and 25 add 100,
            // and a PMTotal that is not a number adds 0.
            maxSum += markValue(lines.value(QStringLiteral("Mtotal"))) +
                      markValue(lines.value(QStringLiteral("PMTotal")));
            theorySum += markValue(lines.value(QStringLiteral("MObt")));
            practicalSum += markValue(lines.value(QStringLiteral("PMObt")));
            h += QStringLiteral("<tr><td>%1</td><td align=\"center\">%2</td><td align=\"center\">"
                                "%3</td><td align=\"center\">%4</td><td align=\"center\"><span "
                                "class=\"%5\">%6</span></td><td>%7</td></tr>\n")
                     .arg(esc(lines.value(QStringLiteral("Subject"))),
                          HtmlEscape(markText(lines.value(QStringLiteral("GMTotal")))),
                          HtmlEscape(markText(lines.value(QStringLiteral("MObt")))),
                          HtmlEscape(markText(lines.value(QStringLiteral("PMObt")))),
                          failed ? QStringLiteral("black") : QStringLiteral("white"),
                          HtmlEscape(markText(lines.value(QStringLiteral("GMObt")))),
                          esc(lines.value(QStringLiteral("inWords"))));
        }
        // The practical total shows "-" when nothing was summed, and the words come from the
        // obtained sum: 420 and 60 give 480 in words.
        const double obtainedSum = theorySum + practicalSum;
        h += QStringLiteral("<tr><th>TOTAL</th><th>%1</th><th>%2</th><th>%3</th><th>%4</th>"
                            "<th>%5</th></tr></table>\n")
                 .arg(markText(maxSum), markText(theorySum),
                      practicalSum == 0 ? QStringLiteral("-") : markText(practicalSum),
                      markText(obtainedSum), HtmlEscape(NumberToText(obtainedSum).trimmed()));
        h += QStringLiteral("<table class=\"t00\" align=\"center\"><tr><td>Percentage :</td><td>"
                            "%1</td><td>Result:</td><td>%2</td></tr><tr><td>Remarks:</td><td>%3"
                            "</td><td>Grade :</td><td>%4</td></tr></table>\n")
                 .arg(QString::number(who.value(QStringLiteral("Percentage")).toDouble(), 'f', 2),
                      esc(who.value(QStringLiteral("Result"))),
                      esc(who.value(QStringLiteral("Remarks"))),
                      esc(who.value(QStringLiteral("Grade"))));
        h += QStringLiteral("<table class=\"pos\" align=\"center\"><tr><th colspan=\"3\">POSITIONS"
                            "</th></tr><tr><td>In Section :  %1</td><td>In Class :  %2</td><td>"
                            "In School  :   %3</td></tr></table>\n")
                 .arg(esc(who.value(QStringLiteral("PinSec"))),
                      esc(who.value(QStringLiteral("PinClass"))),
                      esc(who.value(QStringLiteral("PinSch"))));
        // Eight fixed breaks leave room above the signatures, then gap breaks set the space before
        // the next certificate.
        h += QStringLiteral("<br>").repeated(8);
        h += QStringLiteral("\n<table class=\"t00\" align=\"center\"><tr><td>%1</td><td "
                            "align=\"right\">%2</td></tr><tr><td>CONTROLLER OF EXAMINATION</td>"
                            "<td align=\"right\">PRINCIPAL / ADMINISTRATOR</td></tr></table>\n")
                 .arg(img(controller, 200, 40), img(principal, 200, 40));
        h += QStringLiteral("<br>").repeated(gap) + QStringLiteral("\n</div>\n");
        write(h);
    }
    write(QStringLiteral("</body></html>\n"));
    // A failed commit throws, so a path is returned only for a page that was written to the end.
    if (!out.commit())
        throw std::runtime_error(QStringLiteral("Cannot write %1: %2")
                                     .arg(QDir::toNativeSeparators(path), out.errorString())
                                     .toStdString());
    // This last call reports completion even when there were no students.
    if (progress)
        progress(total, total);
    return path;
}

// Lines between HTML certificates, kept as text in Valu2 of the DmcSpacing info row. A missing or
// non-numeric value gives 5, and a stored number is held to 0..MaxSpacing.
int spacing(Database &db)
{
    bool ok = false;
    const int n = LookupValue(db, QStringLiteral("info"), QStringLiteral("Valu2"),
                              QStringLiteral("SNO = ?"), {infoSno(InfoRow::DmcSpacing)})
                      .toString()
                      .trimmed()
                      .toInt(&ok);
    return ok ? qBound(0, n, MaxSpacing) : 5;
}

// Both toInt and the one- or two-digit pattern must pass, so "+5", "5 0" and "123" are refused
// before the range check.
Refused setSpacing(Database &db, const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    const int n = t.toInt(&ok);
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,2}$"));
    if (!ok || !digits.match(t).hasMatch() || n < 0 || n > MaxSpacing)
        return Refusal(
            QStringLiteral("Internal Spacing"),
            QStringLiteral("Internal Spacing is a number of lines from 0 to %1.").arg(MaxSpacing),
            QStringLiteral("spacing"));
    // Updates the info row, and inserts it with its description only when the update changed no
    // row.
    if (db.exec(QStringLiteral("UPDATE info SET Valu2 = ? WHERE SNO = ?"),
                {QString::number(n), infoSno(InfoRow::DmcSpacing)}) == 0)
        db.exec(QStringLiteral("INSERT INTO info (SNO, Des2, Valu2) VALUES (?, 'HTML Spacing for "
                               "DMC', ?)"),
                {infoSno(InfoRow::DmcSpacing), QString::number(n)});
    return std::nullopt;
}

// Number text without needless decimals: 12.0 gives "12", 12.50 gives "12.5", and 12.346 gives
// "12.35" (two decimals, trailing zeros cut). Null gives empty, and text that is not a number,
// such as "A", comes back unchanged.
QString markText(const QVariant &value)
{
    if (value.isNull())
        return {};
    bool ok = false;
    const double d = value.toString().trimmed().toDouble(&ok);
    if (!ok)
        return value.toString();
    // The 1e15 bound keeps the qint64 conversion in range; larger values take the two-decimal
    // path.
    if (d == qint64(d) && qAbs(d) < 1e15)
        return QString::number(qint64(d));
    QString s = QString::number(d, 'f', 2);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

} // namespace ResultCards
