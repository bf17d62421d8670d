/*
 * Builds the fee counter's printouts as report requests, each naming a layout and carrying SQL,
 * its bound values in placeholder order, labels and pictures. feeReceiptSql writes the full
 * receipt's query, whose columns depend on the receipt variant. feeReceipt supplies values in the
 * order that query's placeholders appear. who reads the student's printed lines, and every
 * function that calls it returns nothing for an unknown STID. classReceipts wraps one-student
 * receipts in a print run that builds each on demand, and the remaining functions pick a layout
 * and query by the counter option or the grid that was clicked.
 */
#include "FeeReportRequests.h"

#include "CounterRules.h"
#include "Payments.h"

#include "core/InfoRow.h"
#include "core/Month.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/SqlQuery.h"
#include "core/pictures/Pictures.h"

namespace FeeReportRequests {

namespace {
// The receipt's columns over Student (s), MonthFee (m), Classes (c), Sect (t), SessionFee (f).
QString feeReceiptSql(bool code17, int members)
{
    // The aliases are what the receipt layouts read. The Code17 variant changes only the OTHF and
    // OFT sums: OTHF takes ExamFT and adds LtFine, and OFT leaves StatF out. It also appends AFTDD
    // and Photo at the end.
    QStringList cols{
        QStringLiteral("s.Name"),
        QStringLiteral("s.FName"),
        QStringLiteral("s.STID"),
        QStringLiteral("c.Name || '-' || t.NAME AS Clas"),
        QStringLiteral("m.RegFT + m.PromotFT AS adm"),
        // the kinds of the two heads that carry a concession, two spaces apart; "None" for
        // neither, as the other kind columns say, not "None  None"
        QStringLiteral("CASE WHEN COALESCE(m.RegFc, 'None') IN ('None', 'Non') THEN "
                       "CASE WHEN COALESCE(m.Promotc, 'None') IN ('None', 'Non') THEN 'None' "
                       "ELSE m.Promotc END "
                       "WHEN COALESCE(m.Promotc, 'None') IN ('None', 'Non') THEN m.RegFc "
                       "ELSE m.RegFc || '  ' || m.Promotc END AS COnTx"),
        QStringLiteral("m.RegFCT + m.PromotCT AS ConT"),
        QStringLiteral("m.RegF + m.PromotF AS FT"),
        QStringLiteral("m.TutionFT"),
        QStringLiteral("m.TutionC"),
        QStringLiteral("m.TutionCT"),
        QStringLiteral("m.TutionF"),
        QStringLiteral("m.TransFT"),
        QStringLiteral("m.TransC"),
        QStringLiteral("m.TransCT"),
        QStringLiteral("m.TransF"),
        QStringLiteral("m.HostelFT + m.HostelAdT + m.HostelPT AS HTF"),
        QStringLiteral("'' AS FC"),
        QStringLiteral("m.HostelCT + m.HostelAdCT + m.HostelPCT AS CT"),
        QStringLiteral("m.HostelFee + m.HostelAdm + m.HostelProm AS HFT2"),
        code17 ? QStringLiteral("m.ExamFT + m.SecurityF + m.SportF + m.EventFT + m.CompFT + "
                                "m.StatF + m.OtherFT - m.Disc + m.BISERegFee + m.Fine + m.LtFine "
                                "AS OTHF")
               : QStringLiteral("m.ExamF + m.SecurityF + m.SportF + m.EventFT + m.CompFT + "
                                "m.StatF + m.OtherFT - m.Disc + m.BISERegFee + m.Fine AS OTHF"),
        QStringLiteral("'' AS CTx"),
        QStringLiteral("m.ExamCT + m.EventCT + m.CompCT + m.OtherCT AS CtL"),
        code17 ? QStringLiteral("m.ExamF + m.BISERegFee + m.SecurityF + m.SportF + m.EventF + "
                                "m.CompF + m.OtherF - m.Disc + m.Fine AS OFT")
               : QStringLiteral("m.ExamF + m.BISERegFee + m.SecurityF + m.SportF + m.StatF + "
                                "m.EventF + m.CompF + m.OtherF - m.Disc + m.Fine AS OFT"),
        QStringLiteral("m.Prev"),
        QStringLiteral("m.Prev AS Prev2"),
        QStringLiteral("m.RegFT + m.PromotFT + m.TutionFT + m.TransFT + m.ExamFT + m.SecurityF + "
                       "m.SportF + m.EventFT + m.CompFT + m.StatF + m.OtherFT + m.HostelFT + "
                       "m.HostelAdT + m.HostelPT + m.BISERegFee + m.Fine - m.Disc + m.Prev AS GFT"),
        QStringLiteral("m.RegFCT + m.PromotCT + m.TutionCT + m.TransCT + m.ExamCT + m.EventCT + "
                       "m.CompCT + m.OtherCT + m.HostelCT + m.HostelAdCT + m.HostelPCT AS GCT"),
    };
    // GTTL adds the same heads as GFT, but from the columns without the T suffix (RegF rather than
    // RegFT, HostelFee rather than HostelFT), then applies Disc, Fine and Prev. Neither total adds
    // LtFine.
    const QString gttl = QStringLiteral(
        "m.RegF + m.PromotF + m.TutionF + m.TransF + m.ExamF + m.SecurityF + m.SportF + m.EventF + "
        "m.CompF + m.StatF + m.HostelFee + m.HostelAdm + m.HostelProm + m.BISERegFee + m.OtherF - "
        "m.Disc + m.Fine + m.Prev");
    cols << gttl + QStringLiteral(" AS GTTL");
    // the session summary, April to March
    for (int i = 0; i < 12; ++i) {
        // Month numbers run from 4 to 12 and then wrap. For example, i = 0 gives 3 % 12 + 1 = 4, i
        // = 8 gives 12, i = 9 gives 1 and i = 11 gives 3. Each month adds its F, R and B columns
        // from SessionFee, 36 columns in all, placed between GTTL and Rec.
        const QString mon = Month::shortName((i + 3) % 12 + 1);
        for (const char *part : {"F", "R", "B"})
            cols << QStringLiteral("f.") + mon + QLatin1String(part);
    }
    // Rec and Bal follow the summary columns. The RecNo subquery after them gives the highest
    // receipt number of the student's receipts for the month, and is null when there are none.
    cols << QStringLiteral("m.Rec") << QStringLiteral("m.Bal");
    // the month's latest receipt and its date
    cols << QStringLiteral("(SELECT MAX(r.RecNo) FROM RecDetail r WHERE r.STID = s.STID AND "
                           "r.Mont = m.Mont) AS RecNo")
         << QStringLiteral("m.RecDate");
    // the fine is a fraction: PostgreSQL would take the parameter as Bal's integer type
    if (code17)
        cols << QStringLiteral("m.Bal * CAST(? AS DOUBLE PRECISION) + m.Bal AS AFTDD")
             << QStringLiteral("p.Picture AS Photo");
    // There is one placeholder per student. Callers must bind in this order: the AFTDD fraction
    // (Code17 only, since it sits in the column list), then the month, each student id, then the
    // session.
    QStringList ids;
    for (int i = 0; i < members; ++i)
        ids << QStringLiteral("?");
    // The four arguments fill %1 to %4 in a single pass, so the joined column text is not searched
    // again for markers. %4 places the picture join before WHERE and %3 adds the active filter.
    // The picture join is a LEFT JOIN, so a student without a picture still prints, with a null
    // Photo.
    return QStringLiteral("SELECT %1 FROM Student s INNER JOIN Classes c ON c.ClassID = s.ClassID "
                          "INNER JOIN Sect t ON t.SecID = s.SecID INNER JOIN MonthFee m ON "
                          "m.STID = s.STID INNER JOIN SessionFee f ON f.STID = s.STID%4 WHERE "
                          "m.Mont = ? AND s.STID IN (%2) AND f.SchSession = ?%3 ORDER BY s.STID")
        .arg(cols.join(QStringLiteral(", ")), ids.join(QStringLiteral(", ")),
             code17 ? QStringLiteral(" AND s.ACT = 1") : QString(),
             code17 ? QStringLiteral(" LEFT JOIN StdPic p ON p.STID = s.STID") : QString());
}

// The student's lines as the statements print them; nothing for no such student.
struct Who
{
    QString name;
    QString fatherName;
    QString className;
    QString sectionName;
};

// Only the first matching row is used; any further rows are read through and discarded.
std::optional<Who> who(Database &db, qint64 stid)
{
    SqlQuery q(db, QStringLiteral("SELECT Name, FName, ClassName, SecName FROM QStudent "
                                  "WHERE StID = ?"));
    q.exec({stid});
    if (!q.next())
        return std::nullopt;
    Who w{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
          q.value(3).toString()};
    while (q.next()) {
    }
    return w;
}

// For STID 42 this gives "STID : 42", then the name, "S/O" and the father's name, a comma, and
// class and section joined by a hyphen.
QString studentLine(qint64 stid, const Who &w)
{
    return QStringLiteral("STID : %1  %2  S/O %3,  %4-%5")
        .arg(QString::number(stid), w.name, w.fatherName, w.className, w.sectionName);
}
} // namespace

// The variant comes from the session's SchoolCode through CounterRules.
ReportRequest feeReceipt(Database &db, const Session &session, const QString &month,
                         const QList<qint64> &students)
{
    return feeReceipt(db, session, month, students,
                      CounterRules::receiptVariant(session.SchoolCode));
}

ReportRequest feeReceipt(Database &db, const Session &session, const QString &month,
                         const QList<qint64> &students, CounterRules::ReceiptVariant variant)
{
    // Only Code17 changes the SQL; any other variant differs here only in its layout.
    const bool code17 = variant == CounterRules::ReceiptVariant::Code17;
    ReportRequest r;
    r.layout = CounterRules::receiptLayout(variant);
    r.sql = feeReceiptSql(code17, int(students.size()));
    // FeeDueDate prints as dd-MMM-yyyy, and an invalid date leaves only the label text.
    r.labels.insert(QStringLiteral("LbDueDate"),
                    QStringLiteral("Due Date : ") +
                        session.FeeDueDate.toString(QStringLiteral("dd-MMM-yyyy")));
    r.labels.insert(QStringLiteral("LbFeeMonth"), QStringLiteral("Fee for the month : ") + month);
    r.labels.insert(QStringLiteral("LbMonth"), QStringLiteral("Month : ") + month);
    // The city and the signature flag are read from info rows by their serial. The signature
    // picture is read only when CHK is 1.
    r.labels.insert(QStringLiteral("LbCity"),
                    LookupValue(db, QStringLiteral("info"), QStringLiteral("Valu"),
                                QStringLiteral("SNO = ?"), {infoSno(InfoRow::City)})
                        .toString());
    // the accountant's signature, where the institution asks for it
    if (LookupValue(db, QStringLiteral("info"), QStringLiteral("CHK"), QStringLiteral("SNO = ?"),
                    {infoSno(InfoRow::AccountantSignature)})
            .toInt() == 1)
        r.pictures.insert(QStringLiteral("accountant"),
                          ReadPicture(db, QStringLiteral("info"), QStringLiteral("SNO"),
                                      infoSno(InfoRow::AccountantSignature)));
    // Valu2 holds a percentage: a stored 5 becomes 0.05, so AFTDD for a Bal of 2000 is 2000 * 0.05
    // + 2000 = 2100. It is bound first because its placeholder sits in the column list, ahead of
    // those in WHERE.
    if (code17) {
        // the fine percentage after the due date
        const double p = LookupValue(db, QStringLiteral("Info"), QStringLiteral("Valu2"),
                                     QStringLiteral("SNO = ?"), {infoSno(InfoRow::LateFeeFine)})
                             .toDouble() /
                         100.0;
        r.binds << p;
    }
    // The rest match the WHERE placeholders: the month, each student id in list order, then the
    // session.
    r.binds << month;
    for (qint64 id : students)
        r.binds << id;
    r.binds << session.CurSession;
    return r;
}

ReportRun classReceipts(Database &db, const Session &session, const QString &month, qint64 stid)
{
    QList<qint64> ids;
    // The self-join on k finds the given student's class and section. s then runs over every
    // active student there who has a MonthFee row for the month, including the given student when
    // active.
    SqlQuery q(db, QStringLiteral("SELECT s.STID FROM Student s INNER JOIN Student k ON "
                                  "k.ClassID = s.ClassID AND k.SecID = s.SecID INNER JOIN "
                                  "MonthFee m ON m.STID = s.STID AND m.Mont = ? WHERE k.STID = ? "
                                  "AND s.ACT = 1 ORDER BY s.STID"));
    q.exec({month, stid});
    while (q.next())
        ids << q.value(0).toLongLong();
    // Without a student record, the title drops the class and section.
    const std::optional<Who> w = who(db, stid);
    ReportRun run;
    run.title = w ? QStringLiteral("Fee Receipts %1-%2 %3").arg(w->className, w->sectionName, month)
                  : QStringLiteral("Fee Receipts %1").arg(month);
    run.count = int(ids.size());
    const CounterRules::ReceiptVariant variant = CounterRules::receiptVariant(session.SchoolCode);
    // The lambda keeps its own copies of ids, month and variant. Each call, for an index below
    // count, builds one student's receipt with the variant resolved now, while labels and binds
    // come from the session passed at call time.
    run.request = [ids, month, variant](Database &db, const Session &s, int i) {
        return feeReceipt(db, s, month, {ids.at(i)}, variant);
    };
    return run;
}

std::optional<ReportRequest> counterReport(Database &db, const Session &session,
                                           CounterReport which, qint64 stid, const QString &month)
{
    // Every option needs a known student, so an unknown STID prints nothing.
    const std::optional<Who> w = who(db, stid);
    if (!w)
        return std::nullopt;
    const QString cur = session.CurSession;
    ReportRequest r;
    switch (which) {
    case CounterReport::FeeReceipt:
        return feeReceipt(db, session, month, {stid});
    case CounterReport::Sibling: {
        // The shown student goes first and is skipped in the group's list so it is not added
        // twice. The query orders rows by STID, so this list decides who prints, not the printed
        // order.
        QList<qint64> ids{stid};
        for (const SiblingMember &m :
             Payments::siblingMembers(db, session, Payments::siblingGroupOf(db, stid))) {
            if (m.stid != stid)
                ids << m.stid;
        }
        return feeReceipt(db, session, month, ids);
    }
    case CounterReport::ReceiptShort:
        r.layout = QStringLiteral("rptReceiptA4");
        r.sql = QStringLiteral("SELECT Mont, StID, SName, RegNo, Dat, CName, Prev, Total, GTotal, "
                               "Rec, Bal FROM QFeeReceipt WHERE Mont = ? AND StID = ?");
        r.binds = {month, stid};
        return r;
    case CounterReport::PreviousRecord:
        r.layout = QStringLiteral("rptStFee");
        // GTotal is computed as Total + Prev rather than read from the stored column, over the
        // current session's records in serial order.
        r.sql = QStringLiteral("SELECT SNO, Mont, Total, Prev, Total + Prev AS GTotal, Rec, Bal, "
                               "FRecpt FROM MonthFee WHERE STID = ? AND SchSession = ? ORDER BY "
                               "SNO");
        r.binds = {stid, cur};
        r.labels.insert(QStringLiteral("LbStudent"), studentLine(stid, *w));
        return r;
    case CounterReport::Details:
        // The count covers the student's receipts in every session, while the report lists only
        // the current session's.
        if (CountRecords(db, QStringLiteral("RecDetail"), QStringLiteral("STID = ?"), {stid}) == 0)
            return std::nullopt;
        r.layout = QStringLiteral("rptREcDetail");
        r.sql = QStringLiteral("SELECT SNO, RecNo, Mont, Dat, GTotal, Rec, Bal FROM RecDetail "
                               "WHERE STID = ? AND SchSession = ? ORDER BY SNO");
        r.binds = {stid, cur};
        r.labels.insert(QStringLiteral("LbStudent"), studentLine(stid, *w));
        return r;
    case CounterReport::Register:
        r.layout = QStringLiteral("rptFeeRegShort");
        // OtherFee adds the three hostel columns to SecurityF, BISERegFee, SportF, EventF, CompF,
        // StatF and OtherF, less Disc, plus Fine and LtFine. Rows follow MonthNo.
        r.sql = QStringLiteral(
            "SELECT Mont, Prev, RegF + PromotF AS ADM, TutionF, TransF, HostelFee + HostelAdm + "
            "HostelProm + SecurityF + BISERegFee + SportF + EventF + CompF + StatF + OtherF - "
            "Disc + Fine + LtFine AS OtherFee, ExamF AS Exam, GTotal, Rec, RecDate, CRNo, Bal "
            "FROM MonthFee WHERE STID = ? AND SchSession = ? ORDER BY MonthNo");
        r.binds = {stid, cur};
        r.labels.insert(QStringLiteral("LbSession"), QStringLiteral("SESSION: ") + cur);
        r.labels.insert(QStringLiteral("LbName"), QStringLiteral("NAME : ") + w->name);
        r.labels.insert(QStringLiteral("LbFName"), QStringLiteral("F. NAME : ") + w->fatherName);
        r.labels.insert(QStringLiteral("LbClass"),
                        QStringLiteral("CLASS : %1 (%2)").arg(w->className, w->sectionName));
        return r;
    case CounterReport::Admission:
        // Nothing prints unless Payments reports the admission fee as taken for this session.
        if (!Payments::admissionFeeTaken(db, session, stid))
            return std::nullopt;
        r.layout = QStringLiteral("rptAdmnRec");
        r.sql = QStringLiteral(
            "SELECT q.StID, q.Name, q.FName, a.SchSession, q.ClassName || ' ( ' || q.SecName || "
            "')' AS CLSec, a.AdmFee, a.AdmDate FROM StdAdmission a INNER JOIN QStudent q ON "
            "a.STID = q.StID WHERE q.StID = ? AND a.SchSession = ?");
        r.binds = {stid, cur};
        return r;
    }
    // This is reached only for a value outside the enum's listed options.
    return std::nullopt;
}

std::optional<ReportRequest> monthStatement(Database &db, qint64 stid, const QString &month)
{
    const std::optional<Who> w = who(db, stid);
    // An unknown student or an empty month gives nothing.
    if (!w || month.isEmpty())
        return std::nullopt;
    ReportRequest r;
    r.layout = QStringLiteral("rptmonthFee");
    // Hostel sums the three hostel columns, and otherF combines OtherF, SecurityF and LtFine.
    r.sql = QStringLiteral(
        "SELECT MonthFee.STID, Student.Name, Classes.Name AS ClassName, Sect.NAME AS "
        "SectionName, MonthFee.RegF, MonthFee.PromotF, MonthFee.TutionF, MonthFee.TransF, "
        "MonthFee.ExamF, MonthFee.SportF, MonthFee.EventF, MonthFee.CompF, MonthFee.HostelFee + "
        "MonthFee.HostelAdm + MonthFee.HostelProm AS Hostel, MonthFee.Prev, MonthFee.StatF, "
        "MonthFee.Fine, MonthFee.OtherF + MonthFee.SecurityF + MonthFee.LtFine AS otherF, "
        "MonthFee.Disc, MonthFee.Total, MonthFee.Rec, MonthFee.Bal FROM MonthFee INNER JOIN "
        "Student ON Student.STID = MonthFee.STID INNER JOIN Classes ON Classes.ClassID = "
        "Student.ClassID INNER JOIN Sect ON Sect.SecID = Student.SecID WHERE MonthFee.STID = ? "
        "AND MonthFee.Mont = ? ORDER BY MonthFee.Mont, MonthFee.SNO, MonthFee.STID");
    r.binds = {stid, month};
    r.labels.insert(QStringLiteral("LbHeader"),
                    QStringLiteral("Month : %1      Class : %2   Sec: %3")
                        .arg(month, w->className, w->sectionName));
    return r;
}

std::optional<ReportRequest> receipt(Database &db, qint64 stid, qint64 receiptSno,
                                     const QString &month)
{
    // The receipt must exist for this student, serial and month; the report query filters on the
    // same three conditions.
    if (CountRecords(db, QStringLiteral("RecDetail"),
                     QStringLiteral("STID = ? AND SNO = ? AND Mont = ?"),
                     {stid, receiptSno, month}) == 0)
        return std::nullopt;
    ReportRequest r;
    r.layout = QStringLiteral("rptCReceipt");
    r.sql = QStringLiteral(
        "SELECT RecDetail.Mont, RecDetail.Dat, RecDetail.RecNo, QStudent.Name, QStudent.FName, "
        "QStudent.ClassName, QStudent.SecName, RecDetail.Gtotal, RecDetail.Rec, RecDetail.Bal, "
        "QStudent.StID FROM QStudent INNER JOIN RecDetail ON QStudent.StID = RecDetail.STID "
        "WHERE QStudent.StID = ? AND RecDetail.SNO = ? AND RecDetail.Mont = ?");
    r.binds = {stid, receiptSno, month};
    return r;
}

std::optional<ReportRequest> siblingReceipt(Database &db, const Session &session, qint64 sbgid,
                                            const QString &typedReceiptNo)
{
    // A group id of zero or less gives nothing.
    if (sbgid <= 0)
        return std::nullopt;
    // The month is always the session's open fee month, not a parameter.
    const QString month = session.CurFeeMonth;
    QDate date = session.today();
    QString receiptNo = typedReceiptNo;
    // The group's latest receipt of the month, by date and then serial, replaces today's date and
    // the typed number in the header. When the group has no receipt yet, those two stand.
    SqlQuery q(db, QStringLiteral("SELECT r.RecNo, r.Dat FROM RecDetail r INNER JOIN Sibling s "
                                  "ON s.STID = r.STID WHERE s.SBGID = ? AND r.Mont = ? "
                                  "ORDER BY r.Dat DESC, r.SNO DESC LIMIT 1"));
    q.exec({sbgid, month});
    if (q.next()) {
        receiptNo = q.value(0).toString();
        date = q.value(1).toDate();
    }
    QStringList members;
    // Each member prints as "(STID / name  Cls. class )", and members are joined with a comma and
    // two spaces.
    for (const SiblingMember &m : Payments::siblingMembers(db, session, sbgid))
        members << QStringLiteral("(%1 / %2  Cls. %3 )")
                       .arg(QString::number(m.stid), m.name, m.className);
    ReportRequest r;
    r.layout = QStringLiteral("rptFeeRecSb");
    r.sql =
        QStringLiteral("SELECT TTF, Adm, Prom, Trans, Exam, Security, MSCFee, Prev, GTTL, RecF, "
                       "Balance FROM QSibFeeTotal WHERE SBGID = ? AND Mont = ?");
    r.binds = {sbgid, month};
    r.labels.insert(QStringLiteral("LbDate"), date.toString(QStringLiteral("dd-MMM-yyyy")));
    r.labels.insert(QStringLiteral("LbRecNo"), receiptNo);
    r.labels.insert(QStringLiteral("LbMonth"), month);
    r.labels.insert(QStringLiteral("LbSession"), session.CurSession);
    r.labels.insert(QStringLiteral("LbMembers"), members.join(QStringLiteral(",  ")));
    return r;
}

} // namespace FeeReportRequests
