/*
 * Builds the filtered month salary sheet report and its caption from a Selection of optional
 * bounds and filters. Months are chosen by MonthCrt serial but compared through an index of year
 * times twelve plus month, so ranges follow the calendar rather than the order in which rows were
 * created. check refuses a Selection whose months are reversed or whose employee is unknown.
 * salarySheet turns a Selection into SQL, where each filter appends its AND clause and its bind in
 * the same order, and caption writes the same filters as text for the Label2 label.
 */
#include "SalaryReports.h"

#include "core/Month.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"

#include <QStringList>

namespace SalaryReports {

namespace {
// The month of a MonthCrt row as a number that orders months across years.
std::optional<int> monthIndex(Database &db, qint64 sno)
{
    const Month m = Month::parse(LookupValue(db, QStringLiteral("MonthCrt"), QStringLiteral("Mont"),
                                             QStringLiteral("SNO = ?"), {sno})
                                     .toString());
    if (!m.isValid())
        return std::nullopt;
    // Mar-2025 gives 2025 * 12 + 3 - 1 = 24302, and Jan-2026 gives 24312, one above Dec-2025 at
    // 24311.
    return m.year() * 12 + m.month() - 1;
}

QString monthText(Database &db, qint64 sno)
{
    return LookupValue(db, QStringLiteral("MonthCrt"), QStringLiteral("Mont"),
                       QStringLiteral("SNO = ?"), {sno})
        .toString();
}
} // namespace

std::optional<qint64> openMonth(Database &db)
{
    // Ordering by SNO descending puts the newest open row first.
    const QVariant sno = LookupValue(db, QStringLiteral("MonthCrt"), QStringLiteral("SNO"),
                                     QStringLiteral("Clos = 0 ORDER BY SNO DESC"));
    if (sno.isNull())
        return std::nullopt;
    return sno.toLongLong();
}

Refused check(Database &db, const Selection &s)
{
    if (s.fromMonth && s.toMonth) {
        const std::optional<int> from = monthIndex(db, *s.fromMonth);
        const std::optional<int> to = monthIndex(db, *s.toMonth);
        // A serial with no valid month skips the comparison instead of refusing.
        if (from && to && *from > *to)
            return Refusal(Title, QStringLiteral("From Month: comes after To Month:."),
                           FieldFromMonth);
    }
    // Only an employee ID with no Emp row is refused.
    if (s.employee &&
        CountRecords(db, QStringLiteral("Emp"), QStringLiteral("EID = ?"), {*s.employee}) == 0)
        return Refusal(Title, QStringLiteral("Employee does not exist with ID=%1").arg(*s.employee),
                       FieldEmployee);
    // nullopt means the Selection may be run.
    return std::nullopt;
}

ReportRequest salarySheet(Database &db, const Selection &s)
{
    // WHERE 1 = 1 lets every filter below start with AND.
    QString sql = QStringLiteral(
        "SELECT MonthSalary.EID, MonthSalary.Name, MonthSalary.Pay, MonthSalary.PrevC, "
        "MonthSalary.Pother, MonthSalary.DSec, MonthSalary.DAdv, MonthSalary.DOP, "
        "MonthSalary.Dother, MonthSalary.Total, MonthSalary.Dys, MonthSalary.GPay, "
        "MonthSalary.PrevT, MonthSalary.Paid, MonthSalary.Bal, MonthSalary.Mont "
        "FROM MonthSalary INNER JOIN Emp ON Emp.EID = MonthSalary.EID WHERE 1 = 1");
    QVariantList binds;
    if (!s.session.isEmpty()) {
        sql += QStringLiteral(" AND MonthSalary.SchSession = ?");
        binds << s.session;
    }
    // by the salary row's own month, so employees who joined later are in the range too
    if (s.fromMonth || s.toMonth) {
        // A missing bound opens the range to 0 or 999999. A serial with no valid month gives -1,
        // so an unknown To serial binds -1 and no row falls in the range.
        const int from = s.fromMonth ? monthIndex(db, *s.fromMonth).value_or(-1) : 0;
        const int to = s.toMonth ? monthIndex(db, *s.toMonth).value_or(-1) : 999999;
        // MonthCrt's Yr and MonthNo give the same index as monthIndex, so BETWEEN compares
        // calendar months.
        sql += QStringLiteral(" AND MonthSalary.MCNo IN (SELECT SNO FROM MonthCrt "
                              "WHERE Yr * 12 + MonthNo - 1 BETWEEN ? AND ?)");
        // binds must grow in the same order as the placeholders are appended.
        binds << from << to;
    }
    if (s.category) {
        sql += QStringLiteral(" AND Emp.CID = ?");
        binds << *s.category;
    }
    if (s.designation) {
        sql += QStringLiteral(" AND Emp.DgID = ?");
        binds << *s.designation;
    }
    if (s.employee) {
        sql += QStringLiteral(" AND MonthSalary.EID = ?");
        binds << *s.employee;
    }
    // Rows come grouped by employee, then ordered by salary row serial.
    sql += QStringLiteral(" ORDER BY MonthSalary.EID, MonthSalary.SNO");

    ReportRequest r;
    r.layout = QStringLiteral("rptSalary");
    r.sql = sql;
    r.binds = binds;
    r.labels.insert(QStringLiteral("Label2"), caption(db, s));
    return r;
}

QString caption(Database &db, const Selection &s)
{
    QStringList pieces;
    if (!s.session.isEmpty())
        pieces << QStringLiteral("Schsession=") + s.session;
    if (s.fromMonth || s.toMonth)
        pieces << QStringLiteral(" From :%1 To : %2")
                      .arg(s.fromMonth ? monthText(db, *s.fromMonth) : QString(),
                           s.toMonth ? monthText(db, *s.toMonth) : QString());
    if (s.category)
        pieces << QStringLiteral(" Categ : ") +
                      LookupValue(db, QStringLiteral("StaffCateg"), QStringLiteral("CategName"),
                                  QStringLiteral("CID = ?"), {*s.category})
                          .toString();
    if (s.designation)
        pieces << QStringLiteral(" Desig : ") +
                      LookupValue(db, QStringLiteral("Designations"), QStringLiteral("Designation"),
                                  QStringLiteral("DgID = ?"), {*s.designation})
                          .toString();
    if (s.employee) {
        const QString name = LookupValue(db, QStringLiteral("Emp"), QStringLiteral("Name"),
                                         QStringLiteral("EID = ?"), {*s.employee})
                                 .toString();
        const QString designation =
            db.scalar(QStringLiteral("SELECT Designations.Designation FROM Emp INNER JOIN "
                                     "Designations ON Designations.DgID = Emp.DgID "
                                     "WHERE Emp.EID = ?"),
                      {*s.employee})
                .toString();
        pieces << QStringLiteral(" Emp Name :%1  ( %2 )").arg(name, designation);
    }
    // Pieces are joined with commas; each piece after the first begins with its own space.
    return pieces.join(QLatin1Char(','));
}

} // namespace SalaryReports
