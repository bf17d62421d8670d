#pragma once

#include "core/Refusal.h"
#include "core/report/ReportRequest.h"
#include "core/report/ReportRun.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>

class Database;
class Session;

// Result cards: the detailed marks certificate of one examination (rptDMC and its HTML
// page) and the progress report over every examination of a session (rptProgressRep), for a
// whole class, a section or one student. They print what compiling stored and write nothing.
namespace ResultCards {

inline constexpr auto DmcLayout = "rptDMC";
inline constexpr auto ProgressLayout = "rptProgressRep";

// What the form's boxes chose; a null class, section or student means all of them.
struct Choice
{
    QString session;
    qint64 exid = 0; // 0: every examination (the progress report)
    QVariant classId;
    QVariant secId;
    QVariant stid;
    QString name; // part of the name, for the student grid only
};

struct Query
{
    QString sql;
    QVariantList binds;
};

// The student grid: STID, RollNo, Name, FName, Gender, ClassName, SecName of the active
// students with a compiled result, by roll number.
Query studentGrid(Database &db, const Choice &choice);

// The students that get a certificate (a compiled result of the chosen examination), and
// those that get a progress report (a compiled result of any examination of the session), in
// the order they print: class, section, roll number.
QList<qint64> dmcStudents(Database &db, const Choice &choice);
QList<qint64> progressStudents(Database &db, const Choice &choice);

// Why nothing can print for the choice: no session, no examination (certificates only), or
// no compiled result to print.
Refused checkDmc(Database &db, const Choice &choice);
Refused checkProgress(Database &db, const Choice &choice);

// The pictures every card of a run shares, read once.
struct SharedPictures
{
    QByteArray monogram;
    QByteArray principal;  // empty unless the institution's row is checked
    QByteArray controller; // likewise
};
SharedPictures sharedPictures(Database &db);

// One student's certificate / progress report; nothing when the student has no compiled
// result there.
std::optional<ReportRequest> dmc(Database &db, const QString &session, qint64 exid, qint64 stid,
                                 const SharedPictures &pictures);
std::optional<ReportRequest> progressReport(Database &db, const QString &session, qint64 stid,
                                            const SharedPictures &pictures);

// One page per student of the choice, as one print run (one preview, one PDF or print job).
// Call the checks first: a choice without students gives a run of none.
ReportRun dmcRun(Database &db, const Choice &choice);
ReportRun progressRun(Database &db, const Choice &choice);

// The certificates of the choice as one HTML page (DMC1.html) in folder, with the
// photographs, monogram and signatures written beside it in DMC1_files; spacing empty lines
// follow each certificate. Every value is HTML-escaped. progress(done, total) returning false
// stops early and leaves no page. Returns the page's path; throws std::runtime_error when a
// file cannot be written.
QString writeHtmlPage(Database &db, const Session &session, const Choice &choice, int spacing,
                      const QString &folder,
                      const std::function<bool(int done, int total)> &progress = {});

// "Internal Spacing:" (info row 11, Valu2): the empty lines after each HTML certificate.
inline constexpr int MaxSpacing = 99;
int spacing(Database &db);
// Refuses what is not a whole number from 0 to MaxSpacing.
Refused setSpacing(Database &db, const QString &text);

// Marks and totals as printed: whole numbers without decimals, others with up to two.
QString markText(const QVariant &value);

} // namespace ResultCards
