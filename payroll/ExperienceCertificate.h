#pragma once

#include "StaffRecords.h"

#include <QDate>
#include <QString>

#include <optional>

class Database;

// The experience certificate of an employee: the search that picks one, the certificate's
// words filled from the record (all editable on the form), and what it prints.
namespace ExperienceCertificate {

enum class Status { Active, NonActive, All };
enum class Gender { All, Male, Female };

struct Search
{
    Status status = Status::Active;
    Gender gender = Gender::All;
    QString name;    // contained in the name, letter case ignored
    QString address; // contained in the address
};
StaffRecords::Query searchQuery(Database &db, const Search &search);
// Columns of the search grid after its running number.
enum SearchColumn { ColEid = 1, ColName = 2 };

struct Text
{
    QString opening; // "This is to Certify that Mr." / "... Mst."
    QString name;
    QString relation; // "son of:" / "doughter of:"
    QString fatherName;
    QString designation;
    QString period;
    QString paragraph1;
    QString paragraph2;
};
// "01-Mar-2015   till   30-Jun-2024", or "01-Mar-2015   till Date" while no leaving date.
QString period(const QDate &appointed, const QDate &left);
// The words for the employee's record; nothing when there is no such employee.
std::optional<Text> textFor(Database &db, qint64 eid);

// The longest box texts the page takes.
inline constexpr int MaxLineLength = 100;
inline constexpr int MaxParagraphLength = 600;

// rptExpCert for the employee with the words as edited. headings: the institution's name,
// address, phone, logo and the photograph. A text that is empty or does not fit, or an
// unknown employee, throws the Refusal that says why.
ReportRequest certificate(Database &db, qint64 eid, const Text &text, bool headings);

} // namespace ExperienceCertificate
