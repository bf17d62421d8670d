#pragma once

#include "core/Refusal.h"
#include "core/RightsSection.h"

#include <QDate>
#include <QString>

class Session;
class Transaction;

// Striking a student off the roll and taking him back. Rights are those of section 1.
namespace Withdrawal {

inline constexpr Access::RightsSection RightsSection = Access::RightsSection::AdmissionWithdrawal;

// Field names a refusal points at.
inline const QString FieldStid = QStringLiteral("STID");
inline const QString FieldReason = QStringLiteral("Reason");
inline const QString FieldIssuedBy = QStringLiteral("IssuedBy");
inline const QString FieldSignedBy = QStringLiteral("SignedBy");
inline const QString FieldClass = QStringLiteral("ClassID");
inline const QString FieldSection = QStringLiteral("SecID");

// The struck-off reasons the form offers; the kind stored in Student.SLC and WithDraw.WD.
enum class Reason { SlcIssued, LongAbsence, Promoted, Other };
int kindOf(Reason reason); // 1, 2, 3, 3
// The reason's own text; for Other, the typed reason trimmed.
QString reasonText(Reason reason, const QString &typed);
// The fixed reason a text names ("SLC Issued"...), else Other.
Reason reasonFromText(const QString &text);

inline const QString CourseCompleted = QStringLiteral("Course Completed");

struct Request
{
    qint64 stid = 0;
    Reason reason = Reason::SlcIssued;
    QString typedReason; // for Other
    QDate date;          // of withdrawal; today when not valid
    QString issuedBy;
    QString signedBy = QStringLiteral("Principal");
};

// Strikes the student off in one transaction: the leaving record, the sibling link removed
// (a group left with one member dissolved) and the student inactive. Needs the Save right.
// Refusals write nothing; database errors throw DbError.
Refused withdraw(Session &session, const Request &request);

// Writes the leaving record and makes the student inactive inside the caller's transaction
// (no checks, no sibling change): also used by the promotion for the leaving class. A
// student who already has a leaving record keeps the first one.
void strikeOff(Transaction &tx, const Session &session, qint64 stid, int kind,
               const QString &reason, const QDate &date, const QString &issuedBy,
               const QString &signedBy);

// Takes a struck-off student back into the current session in the given class and
// section, in one transaction: active again, the leaving record deleted. The sibling link
// removed at withdrawal is not restored. Needs the Edit right. Refusals write nothing;
// database errors throw DbError.
Refused readmit(Session &session, qint64 stid, qint64 classId, qint64 sectionId);

} // namespace Withdrawal
