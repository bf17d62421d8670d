/*
 * Registers the certificate reports that can be printed by name. Each entry gives a report name, a
 * description, its parameters and a lambda that turns a Session and the parameter map into a
 * ReportRequest by calling a Certificates builder. The helpers pick the student (the "student"
 * parameter, or the first record a fallback query finds) and the admission-number column, and they
 * throw ReportError on input they cannot use. Both leaving-certificate reports go through
 * leaving() and differ only in the school code they pass, which schoolLeaving uses to choose the
 * one-copy or two-copy layout.
 */
#include "CertificateReports.h"

#include "Certificates.h"

#include "core/SchoolCodes.h"
#include "core/Session.h"
#include "core/db/Database.h"
#include "core/report/ReportError.h"
#include "core/report/ReportParams.h"
#include "core/report/ReportRegistry.h"

namespace {

using namespace Certificates;
using Param = RegisteredReport::Param;

// The student parameter, or the first student fallbackSql names.
qint64 studentOf(const Session &s, const QVariantMap &params, const QString &fallbackSql)
{
    // The last string is the message used when the fallback query finds no student at all.
    return ReportParams::recordOrFirst(
        s.db(), params, "student", QStringLiteral("a student ID"), fallbackSql,
        QStringLiteral("There is no student to print a certificate for."));
}

qint64 activeStudent(const Session &s, const QVariantMap &params)
{
    // When no student is given, the lowest STID among active students (ACT = 1) is used.
    return studentOf(s, params, QStringLiteral("SELECT MIN(STID) FROM Student WHERE ACT = 1"));
}

AdmissionNumber admissionOf(const QVariantMap &params)
{
    // A missing "admission" parameter gives the default (AdNo 1), but a value that is present and
    // not recognised is an error, not a silent default. For example "adno 3" is accepted as AdNo3,
    // while "AdNo 6" throws with the list of captions.
    if (!params.contains(QStringLiteral("admission")))
        return DefaultAdmissionNumber;
    const QString text = ReportParams::text(params, "admission");
    if (const auto number = admissionNumberFrom(text))
        return *number;
    throw ReportError(QStringLiteral("\"%1\" is not an admission number column; give one of %2.")
                          .arg(text, admissionNumberCaptions().join(QStringLiteral(", "))));
}

ReportRequest leaving(const Session &s, const QVariantMap &p, int schoolCode)
{
    // The default leaver is the lowest STID among inactive students that also have a WithDraw row,
    // because schoolLeaving refuses any student without one.
    const qint64 stid =
        studentOf(s, p,
                  QStringLiteral("SELECT MIN(Student.STID) FROM Student INNER JOIN WithDraw ON "
                                 "WithDraw.STID = Student.STID WHERE Student.ACT = 0"));
    // Printing carries today's date and the school code. Only the code decides whether one copy or
    // two are laid out.
    return schoolLeaving(s.db(), stid, admissionOf(p), {s.today(), schoolCode});
}

// The three parameter descriptions are shared by several reports. kLeaver uses the same "student"
// name as kStudent and differs only in the default it describes.
const Param kStudent = {QStringLiteral("student"),
                        QStringLiteral("student ID (default: the first active student)")};
const Param kLeaver = {QStringLiteral("student"),
                       QStringLiteral("student ID (default: the first struck-off student)")};
const Param kAdmission = {QStringLiteral("admission"),
                          QStringLiteral("admission number printed: StID or AdNo 1 to AdNo 5 "
                                         "(default: AdNo 1)")};

} // namespace

void registerCertificateReports(ReportRegistry &reports)
{
    reports.add({QStringLiteral("rptSLC"),
                 QStringLiteral("a struck-off student's school leaving certificate, two copies"),
                 {kLeaver, kAdmission},
                 [](const Session &s, const QVariantMap &p) {
                     // rptSLC must always give two copies, so a session whose school code is the
                     // single-copy code passes 0 instead. Every other code is passed through, and
                     // schoolLeaving treats any code other than SingleCopyCertificate as two
                     // copies.
                     const int code =
                         s.SchoolCode == SchoolCodes::SingleCopyCertificate ? 0 : s.SchoolCode;
                     return leaving(s, p, code);
                 }});
    reports.add({QStringLiteral("rptSLC32"),
                 QStringLiteral("a struck-off student's school leaving certificate, one copy"),
                 {kLeaver, kAdmission},
                 [](const Session &s, const QVariantMap &p) {
                     // The one-copy report forces the single-copy code whatever the session's
                     // school is.
                     return leaving(s, p, SchoolCodes::SingleCopyCertificate);
                 }});
    reports.add(
        {QStringLiteral("rptCharacter"),
         QStringLiteral("a student's character certificate"),
         {kStudent,
          kAdmission,
          {QStringLiteral("roll"), QStringLiteral("roll number printed (default: the student's)")}},
         [](const Session &s, const QVariantMap &p) {
             // When the roll text is empty after trimming, character() prints the roll number from
             // the student's record.
             return character(s.db(), activeStudent(s, p), admissionOf(p),
                              ReportParams::text(p, "roll"));
         }});
    reports.add({QStringLiteral("rptBirthCer"),
                 QStringLiteral("a student's birth certificate"),
                 {kStudent, kAdmission},
                 [](const Session &s, const QVariantMap &p) {
                     return birth(s.db(), activeStudent(s, p), admissionOf(p));
                 }});
    reports.add(
        {QStringLiteral("rptSportCert"),
         QStringLiteral("a student's sports certificate"),
         {kStudent,
          {QStringLiteral("competition"), QStringLiteral("the competition taken part in")},
          {QStringLiteral("member"), QStringLiteral("the side or event played for")},
          {QStringLiteral("session"), QStringLiteral("session (default: the current one)")}},
         [](const Session &s, const QVariantMap &p) {
             const qint64 stid = activeStudent(s, p);
             // The session parameter overrides the session's current session. An empty result only
             // means studentFacts refused, that is, there is no such student.
             std::optional<SportDetails> d = sportDetails(s.db(), stid,
                                                          p.contains(QStringLiteral("session"))
                                                              ? ReportParams::text(p, "session")
                                                              : s.CurSession);
             if (!d)
                 throw ReportError(QStringLiteral("There is no student %1.").arg(stid));
             // sportDetails leaves these two boxes empty, so the parameters fill them. sports()
             // then refuses any box longer than MaxFieldLength.
             d->competition = ReportParams::text(p, "competition");
             d->memberOf = ReportParams::text(p, "member");
             return sports(s.db(), stid, *d);
         }});
    reports.add({QStringLiteral("rptToWhom"),
                 QStringLiteral("\"To whom it may concern\" about a student"),
                 {kStudent,
                  {QStringLiteral("text"),
                   QStringLiteral("the certificate's text (default: the student's class and "
                                  "the institution)")}},
                 [](const Session &s, const QVariantMap &p) {
                     const qint64 stid = activeStudent(s, p);
                     // Text that is given explicitly is used as it stands and skips the record
                     // lookup, but toWhom still checks that the student exists. Only text built
                     // from the record can come back empty, when there is no such student.
                     std::optional<QString> text = p.contains(QStringLiteral("text"))
                                                       ? ReportParams::text(p, "text")
                                                       : toWhomTextFor(s.db(), stid, s.SchoolName);
                     if (!text)
                         throw ReportError(QStringLiteral("There is no student %1.").arg(stid));
                     // toWhom refuses text that is empty after trimming and text longer than
                     // MaxToWhomLength.
                     return toWhom(s.db(), stid, *text, s.today());
                 }});
}
