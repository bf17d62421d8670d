/*
 * Builds the ReportRequest for each of the five student certificates, the SQL for the search grid,
 * and the local "first three letters" setting. Every certificate builder first reads the student
 * through studentFacts, which throws a "Record does not exists" Refusal for an unknown STID. It
 * then fills a request with a layout name, a one-row SQL statement bound to the STID, labels
 * worded for the student's gender by genderWords, and pictures for the photograph and signatures.
 * The admission-number choice becomes a column name from a fixed switch before it is spliced into
 * SQL with arg(). sportDetails and toWhomTextFor turn the no-such-student Refusal into an empty
 * optional for the forms.
 */
#include "Certificates.h"

#include "StudentReportRequests.h"

#include "core/InfoRow.h"
#include "core/LocalSettings.h"
#include "core/SchoolCodes.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"
#include "core/report/ReportDocument.h"
#include "core/text/NumberWords.h"

#include <QLocale>

namespace Certificates {

namespace {

// The QSettings key, in the local settings, under which the three-letter choice is stored.
const QString SettingKey = QStringLiteral("StudentSearch/UseFirst3Letters");

// The characters LIKE reads as wildcards, and the escape itself, taken literally.
QString likeLiteral(const QString &text)
{
    // This pairs with the ESCAPE '\' clause in searchQuery. For example "50%_a" becomes "50\%\_a",
    // so the percent sign and the underscore match only themselves.
    QString out;
    out.reserve(text.size() + 2);
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString searchColumn(SearchBy by)
{
    // Name, and any value outside the listed cases, searches Student.Name.
    switch (by) {
    case SearchBy::FatherName:
        return QStringLiteral("Student.FName");
    case SearchBy::Class:
        return QStringLiteral("Classes.Name");
    case SearchBy::Address:
        return QStringLiteral("Student.Address");
    case SearchBy::Name:
        break;
    }
    return QStringLiteral("Student.Name");
}

QString infoValue(Database &db, InfoRow row)
{
    // Reads the Valu column of the info row whose SNO is the one infoSno gives for this InfoRow,
    // trimmed of spaces.
    return LookupValue(db, QStringLiteral("info"), QStringLiteral("Valu"),
                       QStringLiteral("SNO = ?"), {infoSno(row)})
        .toString()
        .trimmed();
}

Refusal noSuchStudent()
{
    return Refusal(QStringLiteral("Record"), QStringLiteral("Record does not exists"));
}

// What the certificates need of the student's record; throws when there is no such student
// (QStudent lists only students whose class and section exist).
struct StudentFacts
{
    QString name;
    QString fatherName;
    QString gender;
    QString className;
    QString section;
    QString session;
    QDate dob;
    QString rollNo;
};

StudentFacts studentFacts(Database &db, qint64 stid)
{
    SqlQuery q(db, QStringLiteral("SELECT Name, FName, Gender, ClassName, SecName, SchSession, "
                                  "DOB, RollNo FROM QStudent WHERE StID = ?"));
    q.exec({stid});
    if (!q.next())
        throw noSuchStudent();
    StudentFacts f;
    f.name = q.value(0).toString();
    f.fatherName = q.value(1).toString();
    f.gender = q.value(2).toString();
    f.className = q.value(3).toString();
    f.section = q.value(4).toString();
    f.session = q.value(5).toString();
    f.dob = q.value(6).toDate();
    // A null, zero or non-numeric roll (toLongLong gives 0 for each) leaves rollNo empty instead
    // of printing "0".
    const qint64 roll = q.value(7).toLongLong();
    f.rollNo = roll > 0 ? QString::number(roll) : QString();
    return f;
}

ReportRequest studentRequest(const QString &layout, const QString &sql, qint64 stid)
{
    // Every certificate's SQL takes the STID as its only bind value.
    ReportRequest r;
    r.layout = layout;
    r.sql = sql;
    r.binds = {stid};
    return r;
}

QString printedDate(const QDate &date)
{
    // The C locale keeps the month abbreviation in English whatever the system locale is. For
    // example 5 March 2010 prints as "05-Mar-2010".
    return QLocale::c().toString(date, QStringLiteral("dd-MMM-yyyy"));
}

// The opening words every certificate bends to the student's gender; suffix tells the two
// copies of the leaving certificate apart.
void putOpening(ReportRequest &r, const GenderWords &w, const QString &suffix = QString())
{
    // The suffix is appended to the label name, so suffix "1" writes LbCertify1 and LbSonOf1, the
    // labels of the first copy.
    r.labels[QStringLiteral("LbCertify") + suffix] =
        QStringLiteral("This is to certify that ") + w.title;
    // The father's name follows this label, hence the trailing " Mr.".
    r.labels[QStringLiteral("LbSonOf") + suffix] = w.sonOf + QStringLiteral(" Mr.");
}

// The leaving certificate's sentences of one copy.
void putLeavingWords(ReportRequest &r, const GenderWords &w, const QString &inWords,
                     const QString &suffix)
{
    putOpening(r, w, suffix);
    // These label names take the same suffix as the opening, so each call fills exactly one copy.
    r.labels[QStringLiteral("LbLeft") + suffix] = w.he + QStringLiteral(" left this school on");
    r.labels[QStringLiteral("LbConduct") + suffix] =
        w.his + QStringLiteral(" character during this school was");
    r.labels[QStringLiteral("LbBirth") + suffix] =
        w.his + QStringLiteral(" Date of Birth according to the school Record is");
    r.labels[QStringLiteral("LbDobWords") + suffix] = inWords;
}

void checkLength(const QString &text, const QString &caption, const QString &field, int most)
{
    // The length is counted in QString characters after the caller has trimmed the text. field
    // names the input the form should focus.
    if (text.size() > most)
        throw Refusal(QStringLiteral("Certificate"),
                      QStringLiteral("%1 is too long: at most %2 characters fit the certificate.")
                          .arg(caption)
                          .arg(most),
                      field);
}

} // namespace

std::optional<Kind> kindOf(int certKind)
{
    // This depends on the enum values running contiguously from SchoolLeaving (1) to ToWhom (5).
    // Any number outside that range gives nothing.
    if (certKind < int(Kind::SchoolLeaving) || certKind > int(Kind::ToWhom))
        return std::nullopt;
    return Kind(certKind);
}

std::optional<GridQuery> searchQuery(Database &db, const Search &search)
{
    const QString text = search.text.trimmed();
    // With the rule on, any text shorter than three characters after trimming gives no query. For
    // example "ab" gives nothing, and so does empty text. With the rule off, empty text lists the
    // whole session.
    if (search.firstThreeLetters && text.size() < 3)
        return std::nullopt;
    GridQuery q;
    q.sql = QStringLiteral(
        "SELECT Student.StID, Student.AdNo1, Student.AdNo2, Student.AdNo3, Student.AdNo4, "
        "Student.AdNo5, Student.RegNo, Student.Name, Student.FName, Student.Gender, Student.DOB, "
        "Student.DOA, Student.Address, Student.Contact, Student.SLC, Classes.Name AS Class, "
        "Sect.NAME AS Sec, Student.SchSession, Student.RollNo FROM Student "
        "INNER JOIN Sect ON Student.SecID = Sect.SecID "
        "INNER JOIN Classes ON Sect.ClassID = Classes.ClassID WHERE Student.SchSession = ?");
    q.binds = {search.session};
    // Only the leaving-certificate search is limited to inactive students. This filter does not
    // itself require a WithDraw row, which schoolLeaving checks later.
    if (search.kind == Kind::SchoolLeaving)
        q.sql += QStringLiteral(" AND Student.ACT = 0");
    if (!text.isEmpty()) {
        // The dialect supplies its case-insensitive LIKE operator. The ESCAPE clause makes
        // likeLiteral's backslashes work, so typed text "a_b" is bound as "%a\_b%".
        q.sql += QStringLiteral(" AND %1 %2 ? ESCAPE '\\'")
                     .arg(searchColumn(search.by), db.dialect().ilike());
        q.binds.append(QStringLiteral("%") + likeLiteral(text) + QStringLiteral("%"));
    }
    // StID breaks ties between students with the same name, so the row order is stable.
    q.sql += QStringLiteral(" ORDER BY Student.Name, Student.StID");
    return q;
}

bool firstThreeLetters(LocalSettings &settings)
{
    // Returns false when the setting has never been written.
    return settings.raw().value(SettingKey, false).toBool();
}

void setFirstThreeLetters(LocalSettings &settings, bool on)
{
    settings.raw().setValue(SettingKey, on);
    // sync() writes the change to storage at once rather than at some later point.
    settings.raw().sync();
}

QStringList admissionNumberCaptions()
{
    // Listed in the order of the enum, StID first. The error message for an unknown "admission"
    // value is built from this list.
    return {QStringLiteral("StID"),   QStringLiteral("AdNo 1"), QStringLiteral("AdNo 2"),
            QStringLiteral("AdNo 3"), QStringLiteral("AdNo 4"), QStringLiteral("AdNo 5")};
}

std::optional<AdmissionNumber> admissionNumberFrom(const QString &text)
{
    // All spaces are removed, so " AdNo 3 " becomes "AdNo3", then "3", which gives AdNo3 (the enum
    // value 3, since StID is 0). "stid" matches in any case. Bare "AdNo", "0", "6" or "12" give
    // nothing.
    QString t = text.trimmed();
    t.remove(QLatin1Char(' '));
    if (t.compare(QLatin1String("StID"), Qt::CaseInsensitive) == 0)
        return AdmissionNumber::StID;
    if (t.startsWith(QLatin1String("AdNo"), Qt::CaseInsensitive))
        t = t.mid(4);
    if (t.size() == 1 && t.at(0) >= QLatin1Char('1') && t.at(0) <= QLatin1Char('5'))
        return AdmissionNumber(t.at(0).unicode() - '0');
    return std::nullopt;
}

QString admissionColumn(AdmissionNumber number)
{
    switch (number) {
    case AdmissionNumber::StID:
        return QStringLiteral("StID");
    case AdmissionNumber::AdNo1:
        return QStringLiteral("ADNo1");
    case AdmissionNumber::AdNo2:
        return QStringLiteral("ADNo2");
    case AdmissionNumber::AdNo3:
        return QStringLiteral("ADNo3");
    case AdmissionNumber::AdNo4:
        return QStringLiteral("ADNo4");
    case AdmissionNumber::AdNo5:
        return QStringLiteral("ADNo5");
    }
    // This line is reached only by a value outside the enum's cases, which then prints AdNo 1.
    return QStringLiteral("ADNo1");
}

GenderWords genderWords(const QString &gender)
{
    // Only "Male", in any case and with any surrounding spaces, gets the male words. "Female", an
    // empty string and anything else get the female words.
    if (gender.trimmed().compare(QLatin1String("Male"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("Mr."), QStringLiteral("S/O"), QStringLiteral("Son of"),
                QStringLiteral("He"),  QStringLiteral("His"), QStringLiteral("him")};
    return {QStringLiteral("Miss"), QStringLiteral("D/O"), QStringLiteral("Daughter of"),
            QStringLiteral("She"),  QStringLiteral("Her"), QStringLiteral("her")};
}

QString dateInWords(const QDate &date)
{
    if (!date.isValid())
        return {};
    // the words carry padding of their own; one space between the parts on a certificate
    return QStringList{NumberToText(date.day()).simplified(),
                       QLocale(QLocale::English).standaloneMonthName(date.month()),
                       NumberToText(date.year()).simplified()}
        .join(QLatin1Char(' '));
}

QString toWhomText(const QString &name, const QString &gender, const QString &father,
                   const QString &className, const QString &schoolName)
{
    // Worked example: a Male "Ali", father "Khan", class "5", school "  City School " gives "It is
    // certified that Ali S/O Khan is studying in class 5 in our institute, City School.".
    return QStringLiteral("It is certified that ") + name + QLatin1Char(' ') +
           genderWords(gender).relation + QLatin1Char(' ') + father +
           QStringLiteral(" is studying in class ") + className +
           (schoolName.trimmed().isEmpty()
                ? QStringLiteral(" in our institute.")
                : QStringLiteral(" in our institute, ") + schoolName.trimmed() + QLatin1Char('.'));
}

Result schoolLeaving(Database &db, qint64 stid, AdmissionNumber number, const Printing &printing)
{
    // The student is read first, so an unknown STID is refused before the WithDraw check. The
    // student's name is also needed for the withdrawal message.
    const StudentFacts f = studentFacts(db, stid);
    if (CountRecords(db, QStringLiteral("WithDraw"), QStringLiteral("STID = ?"), {stid}) == 0)
        throw Refusal(QStringLiteral("School Leaving Certificate"),
                      QStringLiteral("%1 has not been struck off: there is no date of leaving "
                                     "to print. Withdraw the student first.")
                          .arg(f.name));
    const bool single = printing.schoolCode == SchoolCodes::SingleCopyCertificate;
    // The SQL joins WithDraw, so it returns the date of leaving (DOW). The admission column comes
    // from admissionColumn and is never typed text.
    ReportRequest r = studentRequest(
        single ? QStringLiteral("rptSLC32") : QStringLiteral("rptSLC"),
        QStringLiteral("SELECT Student.%1 AS AdmNo, Student.RegNo, Student.Name, Student.FName, "
                       "Student.DOA, Student.AdmClass, WithDraw.DOW, Classes.Name AS Clas, "
                       "Student.DOB FROM Sect INNER JOIN Classes ON Sect.ClassID = "
                       "Classes.ClassID INNER JOIN Student ON Sect.SecID = Student.SecID "
                       "INNER JOIN WithDraw ON Student.StID = WithDraw.STID "
                       "WHERE Student.STID = ?")
            .arg(admissionColumn(number)),
        stid);
    r.printedOn = printing.today;
    const GenderWords words = genderWords(f.gender);
    const QString inWords = dateInWords(f.dob);
    r.pictures = {{QStringLiteral("principal"),
                   StudentReportRequests::signature(db, InfoRow::PrincipalSignature)},
                  {QStringLiteral("incharge"),
                   StudentReportRequests::signature(db, InfoRow::AdmissionSignature)}};
    // The one-copy layout has no logo and no photograph, and it gets only the copy "1" sentences,
    // without the school's name, address or phone.
    if (single) {
        r.logo = false;
        putLeavingWords(r, words, inWords, QStringLiteral("1"));
        return r;
    }
    r.pictures.insert(QStringLiteral("photo"), StudentReportRequests::photograph(db, stid));
    // Name and city are joined and then trimmed, so a missing city leaves no trailing space.
    const QString school = QStringList{infoValue(db, InfoRow::Name), infoValue(db, InfoRow::City)}
                               .join(QLatin1Char(' '))
                               .trimmed();
    // Both copies get identical wording. Only the suffix of the label names differs.
    for (const QString &copy : {QStringLiteral("1"), QStringLiteral("2")}) {
        putLeavingWords(r, words, inWords, copy);
        r.labels[QStringLiteral("LbSchool") + copy] = school;
        r.labels[QStringLiteral("LbAddress") + copy] = infoValue(db, InfoRow::Address);
        r.labels[QStringLiteral("LbPhone") + copy] = infoValue(db, InfoRow::Contact);
    }
    return r;
}

Result character(Database &db, qint64 stid, AdmissionNumber number, const QString &rollNo)
{
    const QString roll = rollNo.trimmed();
    // The roll is checked before the student is looked up, so a bad roll is refused even for an
    // unknown STID. Text that does not parse, or that is longer than nine characters, is refused.
    // For example "12a" and "1234567890" are both refused.
    const auto value = roll.isEmpty() ? std::optional<qint64>() : parseRecordNumber(roll);
    if (!roll.isEmpty() && (!value || roll.size() > 9))
        throw Refusal(QStringLiteral("Character Certificate"),
                      QStringLiteral("Roll # takes a number of up to nine digits."),
                      QStringLiteral("RollNo"));
    const StudentFacts f = studentFacts(db, stid);
    ReportRequest r = studentRequest(
        QStringLiteral("rptCharacter"),
        QStringLiteral("SELECT Name, FName, %1 AS AdmNo, ClassName, SecName, RollNo FROM QStudent "
                       "WHERE StID = ?")
            .arg(admissionColumn(number)),
        stid);
    SetReportHeader(r);
    r.labels[QStringLiteral("Label2")] = QStringLiteral("Session : ") + f.session;
    // A typed roll number takes precedence over the one in the student's record.
    r.labels[QStringLiteral("Label6")] = value ? QString::number(*value) : f.rollNo;
    const GenderWords w = genderWords(f.gender);
    putOpening(r, w);
    // The pronoun is lowercased here because it falls mid-sentence ("he" or "she").
    r.labels[QStringLiteral("LbConduct")] =
        QStringLiteral("To the best of my knowledge %1 bears a good moral character and has not "
                       "taken part in any activity against the discipline of the institution.")
            .arg(w.he.toLower());
    r.labels[QStringLiteral("LbWish")] =
        QStringLiteral("I wish %1 every success in life.").arg(w.him);
    r.pictures = {{QStringLiteral("photo"), StudentReportRequests::photograph(db, stid)},
                  {QStringLiteral("principal"),
                   StudentReportRequests::signature(db, InfoRow::PrincipalSignature)},
                  {QStringLiteral("incharge"),
                   StudentReportRequests::signature(db, InfoRow::AdmissionSignature)}};
    return r;
}

Result birth(Database &db, qint64 stid, AdmissionNumber number)
{
    const StudentFacts f = studentFacts(db, stid);
    // An invalid or missing date of birth is refused here, since dateInWords would otherwise leave
    // the words blank.
    if (!f.dob.isValid())
        throw Refusal(QStringLiteral("Birth Certificate"),
                      QStringLiteral("The date of birth of %1 is not recorded.").arg(f.name));
    ReportRequest r = studentRequest(
        QStringLiteral("rptBirthCer"),
        QStringLiteral("SELECT Name, FName, ClassName, %1 AS AdmNo, DOB FROM QStudent "
                       "WHERE StID = ?")
            .arg(admissionColumn(number)),
        stid);
    SetReportHeader(r);
    r.labels[QStringLiteral("Label13")] = dateInWords(f.dob);
    putOpening(r, genderWords(f.gender));
    r.pictures = {{QStringLiteral("photo"), StudentReportRequests::photograph(db, stid)},
                  {QStringLiteral("principal"),
                   StudentReportRequests::signature(db, InfoRow::PrincipalSignature)},
                  {QStringLiteral("incharge"),
                   StudentReportRequests::signature(db, InfoRow::AdmissionSignature)}};
    return r;
}

std::optional<SportDetails> sportDetails(Database &db, qint64 stid, const QString &session)
{
    try {
        const StudentFacts f = studentFacts(db, stid);
        // Only the no-such-student Refusal is caught, so database errors still propagate.
        // Competition and memberOf are left empty for the form to fill.
        return SportDetails{f.name, f.fatherName, f.className, f.section, {}, {}, session};
    } catch (const Refusal &) {
        return std::nullopt;
    }
}

Result sports(Database &db, qint64 stid, const SportDetails &d)
{
    // Pointers into d, used only during this call. Every box is checked, trimmed, against
    // MaxFieldLength before the database is touched, with the Latin-1 name serving as both caption
    // and field.
    const std::pair<const QString *, const char *> boxes[] = {
        {&d.name, "Name"},       {&d.fatherName, "FName"}, {&d.className, "Class"},
        {&d.section, "Section"}, {&d.competition, "Game"}, {&d.memberOf, "Member"},
        {&d.session, "Session"},
    };
    for (const auto &[text, field] : boxes)
        checkLength(text->trimmed(), QString::fromLatin1(field), QString::fromLatin1(field),
                    MaxFieldLength);
    // The record is read only to confirm that the student exists and to get the gender. Every
    // printed box comes from d, so edits made in the form win over the record.
    const StudentFacts f = studentFacts(db, stid);
    ReportRequest r =
        studentRequest(QStringLiteral("rptSportCert"),
                       QStringLiteral("SELECT STID FROM Student WHERE STID = ?"), stid);
    const GenderWords w = genderWords(f.gender);
    // The labels are replaced as a whole rather than merged with existing ones.
    r.labels = {
        {QStringLiteral("Label2"), d.name.trimmed()},
        {QStringLiteral("Label7"), d.fatherName.trimmed()},
        {QStringLiteral("Label8"), d.className.trimmed()},
        {QStringLiteral("Label9"), d.section.trimmed()},
        {QStringLiteral("Label10"), d.competition.trimmed()},
        {QStringLiteral("Label11"), d.memberOf.trimmed()},
        {QStringLiteral("Label12"), d.session.trimmed()},
        {QStringLiteral("LbCertify"), QStringLiteral("This is to Certify that ") + w.title},
        {QStringLiteral("LbSonOf"), w.sonOf},
        {QStringLiteral("LbHas"), w.he + QStringLiteral(" has actively participated in the")},
        {QStringLiteral("LbRecognition"),
         QStringLiteral("In recognition of the best and meritorious services rendered by ") +
             w.him + QStringLiteral(" as a member / player of")},
    };
    // Unlike the other certificates with signatures, the sports certificate carries no admission
    // in-charge signature.
    r.pictures = {{QStringLiteral("photo"), StudentReportRequests::photograph(db, stid)},
                  {QStringLiteral("principal"),
                   StudentReportRequests::signature(db, InfoRow::PrincipalSignature)}};
    return r;
}

std::optional<QString> toWhomTextFor(Database &db, qint64 stid, const QString &schoolName)
{
    try {
        const StudentFacts f = studentFacts(db, stid);
        return toWhomText(f.name, f.gender, f.fatherName, f.className, schoolName);
    } catch (const Refusal &) {
        return std::nullopt;
    }
}

Result toWhom(Database &db, qint64 stid, const QString &text, const QDate &today)
{
    const QString body = text.trimmed();
    // Text that is empty after trimming is refused before the length check. The text that is
    // printed is the trimmed one.
    if (body.isEmpty())
        throw Refusal(QStringLiteral("To Whom it may concern"),
                      QStringLiteral("Write the text of the certificate."), QStringLiteral("Text"));
    checkLength(body, QStringLiteral("The text"), QStringLiteral("Text"), MaxToWhomLength);
    // Called only for its throw: an unknown STID is refused even though the text is given
    // explicitly.
    studentFacts(db, stid);
    ReportRequest r =
        studentRequest(QStringLiteral("rptToWhom"),
                       QStringLiteral("SELECT STID FROM Student WHERE STID = ?"), stid);
    r.labels = {{QStringLiteral("Label4"), body},
                {QStringLiteral("Label5"), QStringLiteral("Dated : ") + printedDate(today)}};
    r.printedOn = today;
    r.pictures = {{QStringLiteral("photo"), StudentReportRequests::photograph(db, stid)},
                  {QStringLiteral("principal"),
                   StudentReportRequests::signature(db, InfoRow::PrincipalSignature)}};
    return r;
}

} // namespace Certificates
