#pragma once

#include "core/Refusal.h"
#include "core/RightsSection.h"
#include "core/report/ReportRequest.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

class Database;
class LocalSettings;

// The students' certificates: the search that picks the student, and what each certificate
// prints. Rights are those of section 1, checked by the caller (View).
namespace Certificates {

inline constexpr Access::RightsSection RightsSection = Access::RightsSection::AdmissionWithdrawal;

// CertKind as the main window's certificate items set it.
enum class Kind { SchoolLeaving = 1, Character = 2, Sports = 3, Birth = 4, ToWhom = 5 };
std::optional<Kind> kindOf(int certKind);

// "Search Record by".
enum class SearchBy { Name, FatherName, Class, Address };

struct Search
{
    Kind kind = Kind::Character;
    QString session;
    SearchBy by = SearchBy::Name;
    QString text;
    bool firstThreeLetters = false; // "Use first 3 letters"
};

// The search grid's query: the session's students (for the school leaving certificate only
// those struck off) whose chosen column contains the text as typed (wildcards and quotes
// are plain characters; letter case ignored for English letters). Nothing while the
// three-letter rule asks for more letters.
struct GridQuery
{
    QString sql;
    QVariantList binds;
};
std::optional<GridQuery> searchQuery(Database &db, const Search &search);
// Columns of the grid after its running number (FillGrid's "S.NO").
enum SearchColumn {
    ColStID = 1,
    ColName = 8,
    ColFName = 9,
    ColGender = 10,
    ColClass = 16,
    ColSection = 17,
    ColRollNo = 19,
};

// "Use first 3 letters" is this computer's choice, kept in its local settings.
bool firstThreeLetters(LocalSettings &settings);
void setFirstThreeLetters(LocalSettings &settings, bool on);

// "Admission #:": which admission number a certificate prints.
enum class AdmissionNumber { StID, AdNo1, AdNo2, AdNo3, AdNo4, AdNo5 };
QStringList admissionNumberCaptions(); // "StID", "AdNo 1" ... "AdNo 5"
inline constexpr AdmissionNumber DefaultAdmissionNumber = AdmissionNumber::AdNo1;
// The choice a caption names ("AdNo 1", also "AdNo1" or "1"); nothing for anything else.
std::optional<AdmissionNumber> admissionNumberFrom(const QString &text);
// The student column the choice prints; one of a fixed list, never text from input.
QString admissionColumn(AdmissionNumber number);

// Words that follow the student's gender: "Male" gets the first, anyone else the second.
struct GenderWords
{
    QString title;    // "Mr." / "Miss"
    QString relation; // "S/O" / "D/O"
    QString sonOf;    // "Son of" / "Daughter of"
    QString he;       // "He" / "She"
    QString his;      // "His" / "Her"
    QString him;      // "him" / "her"
};
GenderWords genderWords(const QString &gender);

// A date of birth as printed: the day in words, the month's name, the year in words
// ("Five March Two Thousand Ten"). Empty for an invalid date.
QString dateInWords(const QDate &date);

// The to-whom text the search form writes for a student: "It is certified that <name> S/O
// <father> is studying in class <class> in our institute, <school>." (without the school's
// name when it has none yet).
QString toWhomText(const QString &name, const QString &gender, const QString &father,
                   const QString &className, const QString &schoolName);

// The longest texts a certificate takes; more does not fit its page.
inline constexpr int MaxFieldLength = 100;
inline constexpr int MaxToWhomLength = 1500;

// The day a certificate is printed on, and the institution's code (its leaving certificate).
struct Printing
{
    QDate today;
    int schoolCode = 0;
};

// Each certificate's request for one student. What cannot be printed (no such student; not
// struck off, for the leaving certificate; a text that does not fit) throws the Refusal
// that says why. Database errors throw DbError.
using Result = ReportRequest;

Result schoolLeaving(Database &db, qint64 stid, AdmissionNumber number, const Printing &printing);
// rollNo: "Roll #:" as typed (digits, or empty).
Result character(Database &db, qint64 stid, AdmissionNumber number, const QString &rollNo);
Result birth(Database &db, qint64 stid, AdmissionNumber number);

// The sports certificate's boxes, as the form shows them.
struct SportDetails
{
    QString name;
    QString fatherName;
    QString className;
    QString section;
    QString competition;
    QString memberOf;
    QString session;
};
// The boxes filled from the student's record, competition and side left empty.
std::optional<SportDetails> sportDetails(Database &db, qint64 stid, const QString &session);
Result sports(Database &db, qint64 stid, const SportDetails &details);

// The to-whom text filled from the student's record (nothing for no such student).
std::optional<QString> toWhomTextFor(Database &db, qint64 stid, const QString &schoolName);
Result toWhom(Database &db, qint64 stid, const QString &text, const QDate &today);

} // namespace Certificates
