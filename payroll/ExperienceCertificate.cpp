/*
 * Builds an employee's experience certificate in three steps. searchQuery filters employees so
 * that one EID can be picked. textFor fills default wording from that EID's record. certificate
 * refuses any empty or overlong text and any unknown employee, then maps each text to a label of
 * the rptExpCert layout. Between textFor and certificate the words may be edited, so certificate
 * checks whatever it is given. period formats the service dates for both.
 */
#include "ExperienceCertificate.h"

#include "core/db/Database.h"
#include "core/db/SqlQuery.h"
#include "core/pictures/Signatures.h"

#include <QLocale>

namespace ExperienceCertificate {

namespace {
// Turns free text into a LIKE pattern that matches it anywhere. Each backslash, percent and
// underscore gets a backslash in front so that it matches itself, which the ESCAPE '\\' clause in
// searchQuery relies on. For example, 5%_a becomes %5\%\_a%.
QString likeContains(const QString &text)
{
    QString out = QStringLiteral("%");
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('%');
}

// The C locale keeps the month abbreviation in English whatever the machine's locale.
QString printed(const QDate &date)
{
    return QLocale::c().toString(date, QStringLiteral("dd-MMM-yyyy"));
}

// Measures the trimmed text, so surrounding spaces neither count as written text nor push it over
// max. field names the form box the Refusal points at; caption names it in the message.
void check(const QString &text, int max, const QString &caption, const QString &field)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        throw Refusal(QStringLiteral("Experience Certificate"),
                      QStringLiteral("Write the %1 please.").arg(caption), field);
    if (t.size() > max)
        throw Refusal(QStringLiteral("Experience Certificate"),
                      QStringLiteral("The %1 is longer than %2 characters; it does not fit the "
                                     "page.")
                          .arg(caption)
                          .arg(max),
                      field);
}
} // namespace

// WHERE 1 = 1 lets every filter append with AND. Each condition adds its placeholder and its bind
// together, which keeps the binds in the order of the question marks. The All values add nothing,
// and a blank name or address is ignored after trimming.
StaffRecords::Query searchQuery(Database &db, const Search &s)
{
    StaffRecords::Query q;
    q.sql = QStringLiteral(
        "SELECT Emp.EID, Emp.Name, Emp.FName, Emp.Gender, Emp.PhNo, Emp.Address, Emp.BPS, "
        "StaffCateg.CategName, Designations.Designation, Emp.DOA, Emp.DORet FROM Emp "
        "INNER JOIN Designations ON Emp.DgID = Designations.DgID "
        "INNER JOIN StaffCateg ON Emp.CID = StaffCateg.CID WHERE 1 = 1");
    if (s.status != Status::All) {
        q.sql += QStringLiteral(" AND Emp.ACT = ?");
        q.binds << (s.status == Status::Active ? 1 : 0);
    }
    if (s.gender != Gender::All) {
        q.sql += QStringLiteral(" AND Emp.Gender = ?");
        q.binds << (s.gender == Gender::Male ? QStringLiteral("Male") : QStringLiteral("Female"));
    }
    // The dialect supplies the matching operator; the name and the address both use it.
    const QString like = db.dialect().ilike();
    if (!s.name.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" AND Emp.Name %1 ? ESCAPE '\\'").arg(like);
        q.binds << likeContains(s.name.trimmed());
    }
    if (!s.address.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" AND Emp.Address %1 ? ESCAPE '\\'").arg(like);
        q.binds << likeContains(s.address.trimmed());
    }
    q.sql += QStringLiteral(" ORDER BY Emp.Name, Emp.EID");
    return q;
}

// A null leaving date reads back as an invalid QDate, which selects the open-ended wording.
QString period(const QDate &appointed, const QDate &left)
{
    if (left.isValid())
        return printed(appointed) + QStringLiteral("   till   ") + printed(left);
    return printed(appointed) + QStringLiteral("   till Date");
}

std::optional<Text> textFor(Database &db, qint64 eid)
{
    // The LEFT JOIN keeps an employee whose designation row is missing. The designation then comes
    // back empty, and certificate refuses it until it is written.
    SqlQuery q(db, QStringLiteral("SELECT Emp.Name, Emp.FName, Emp.Gender, Emp.DOA, Emp.DORet, "
                                  "Designations.Designation FROM Emp LEFT JOIN Designations ON "
                                  "Emp.DgID = Designations.DgID WHERE Emp.EID = ?"));
    q.exec({eid});
    if (!q.next())
        return std::nullopt;
    Text t;
    t.name = q.value(0).toString();
    t.fatherName = q.value(1).toString();
    t.designation = q.value(5).toString();
    t.period = period(q.value(3).toDate(), q.value(4).toDate());
    // Any gender text other than Male, even an empty one, gets the Mst. wording.
    if (q.value(2).toString() == QLatin1String("Male")) {
        t.opening = QStringLiteral("This is to Certify that Mr.");
        t.relation = QStringLiteral("son of:");
        t.paragraph1 = QStringLiteral("He is hard working, talented, punctual and dedicated to his "
                                      "job. He has command on his subjects.");
        t.paragraph2 = QStringLiteral("We acknowlwdge his devotion and dedication towards duties "
                                      "and I wish him all successes in his future life.");
    } else {
        t.opening = QStringLiteral("This is to Certify that Mst.");
        t.relation = QStringLiteral("doughter of:");
        t.paragraph1 = QStringLiteral("She is hard working, talented, punctual and dedicated to "
                                      "her job. She has command on her subjects.");
        t.paragraph2 = QStringLiteral("We acknowlwdge her devotion and dedication towards duties "
                                      "and I wish her all successes in her future life.");
    }
    return t;
}

// Texts are checked in form order before the database is asked, so the first bad box is the one
// reported; opening and relation are not checked.
ReportRequest certificate(Database &db, qint64 eid, const Text &t, bool headings)
{
    check(t.name, MaxLineLength, QStringLiteral("name"), QStringLiteral("Name"));
    check(t.fatherName, MaxLineLength, QStringLiteral("father's name"), QStringLiteral("FName"));
    check(t.designation, MaxLineLength, QStringLiteral("designation"),
          QStringLiteral("Designation"));
    check(t.period, MaxLineLength, QStringLiteral("period"), QStringLiteral("Period"));
    check(t.paragraph1, MaxParagraphLength, QStringLiteral("first paragraph"),
          QStringLiteral("Paragraph1"));
    check(t.paragraph2, MaxParagraphLength, QStringLiteral("second paragraph"),
          QStringLiteral("Paragraph2"));
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM Emp WHERE EID = ?"), {eid}).toLongLong() ==
        0)
        throw Refusal(QStringLiteral("Experience Certificate"),
                      QStringLiteral("Employee with ID :%1 does not exists").arg(eid),
                      QStringLiteral("EID"));
    ReportRequest r;
    r.layout = QStringLiteral("rptExpCert");
    r.sql = QStringLiteral("SELECT EID FROM Emp WHERE EID = ?");
    r.binds = {eid};
    r.logo = headings;
    r.header = headings;
    r.labels = {{QStringLiteral("Lb1"), t.opening},
                {QStringLiteral("LName"), t.name.trimmed().toUpper()},
                {QStringLiteral("Lb5"), t.relation},
                {QStringLiteral("LFName"), t.fatherName.trimmed().toUpper()},
                {QStringLiteral("Lb2"), QStringLiteral("has been working as a ")},
                {QStringLiteral("LDesig"), t.designation.trimmed().toUpper()},
                {QStringLiteral("Lb6"), QStringLiteral(" in this institution since")},
                {QStringLiteral("LDate"), t.period.trimmed()},
                {QStringLiteral("Lb3"), t.paragraph1.trimmed()},
                {QStringLiteral("Lb4"), t.paragraph2.trimmed()}};
    // The photograph is read only when the headings print; the principal's signature prints either
    // way.
    if (headings)
        r.pictures.insert(QStringLiteral("photo"), StaffRecords::readPhoto(db, eid));
    r.pictures.insert(QStringLiteral("principal"), ReadSignature(db, InfoRow::PrincipalSignature));
    return r;
}

} // namespace ExperienceCertificate
