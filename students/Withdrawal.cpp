/*
 * Strikes students off the roll and takes them back. `withdraw` checks the right and the boxes.
 * Then, in one transaction, it reads the student's ACT, removes the sibling link and calls
 * `strikeOff`. `readmit` checks that the student is struck off and that the class and section
 * exist. It then sets ACT back to 1 in the current session and deletes the leaving record.
 * `kReasons` ties the fixed reasons to their stored texts and is read in both directions by
 * `reasonText` and `reasonFromText`. `strikeOff` makes no checks and writes inside the caller's
 * transaction.
 */
#include "Withdrawal.h"

#include "SiblingGroups.h"

#include "core/Access.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"
#include "core/db/Transaction.h"

namespace Withdrawal {

namespace {
// One fixed reason and the text stored for it. Other has no entry, so its text is always the typed
// one.
struct ReasonInfo
{
    Reason reason;
    const char *text;
};
constexpr ReasonInfo kReasons[] = {
    {Reason::SlcIssued, "SLC Issued"},
    {Reason::LongAbsence, "Long Absence"},
    {Reason::Promoted, "Promoted"},
};

// 1 on roll, 0 struck off; nothing for an unknown student. Read inside the writing
// transaction so that the state checked is the state changed.
std::optional<bool> activeState(Database &db, qint64 stid)
{
    SqlQuery q(db, QStringLiteral("SELECT ACT FROM Student WHERE STID = ?"));
    q.exec({stid});
    if (!q.next())
        return std::nullopt;
    // Any non-zero ACT counts as on roll.
    return q.value(0).toInt() != 0;
}

Refusal noStudent()
{
    return Refusal{QStringLiteral("No Record"), QStringLiteral("Student does not exist."),
                   FieldStid};
}
} // namespace

int kindOf(Reason reason)
{
    switch (reason) {
    case Reason::SlcIssued:
        return 1;
    case Reason::LongAbsence:
        return 2;
    case Reason::Promoted:
    case Reason::Other:
        break;
    }
    // Promoted, Other and any value outside the listed cases all reach this line.
    return 3;
}

// A fixed reason ignores the typed text: LongAbsence with "x" gives "Long Absence". Other matches
// no entry and falls through to the trimmed typed text.
QString reasonText(Reason reason, const QString &typed)
{
    for (const ReasonInfo &r : kReasons) {
        if (r.reason == reason)
            return QString::fromLatin1(r.text);
    }
    return typed.trimmed();
}

// Matches exactly after trimming. " SLC Issued " gives SlcIssued, but "slc issued" gives Other.
Reason reasonFromText(const QString &text)
{
    for (const ReasonInfo &r : kReasons) {
        if (text.trimmed() == QLatin1String(r.text))
            return r.reason;
    }
    return Reason::Other;
}

void strikeOff(Transaction &tx, const Session &session, qint64 stid, int kind,
               const QString &reason, const QDate &date, const QString &issuedBy,
               const QString &signedBy)
{
    Database &db = tx.db();
    const QString table = QStringLiteral("WithDraw");
    // A student who already has a WithDraw row skips the insert. Only the Student update below
    // runs, so the first leaving record is kept.
    if (CountRecords(db, table, QStringLiteral("STID = ?"), {stid}) == 0) {
        // NextSerial takes the serial inside the caller's transaction, together with the insert
        // that uses it.
        const qint64 sno = NextSerial(tx, table, QStringLiteral("SNO"));
        SqlQuery student(db, QStringLiteral("SELECT Name, FName, ClassID, SecID FROM Student "
                                            "WHERE STID = ?"));
        student.exec({stid});
        // Throws rather than refusing, since this function has no refusal to return. The caller's
        // transaction is not committed.
        if (!student.next())
            throw DbError(QStringLiteral("Student %1 does not exist.").arg(stid));
        // Name, father's name, class and section are copied as they stand at leaving. Later
        // changes to the student do not reach this row.
        db.exec(QStringLiteral("INSERT INTO WithDraw (SNO, STID, Name, FName, ClassID, SecID, "
                               "DOW, WD, Reason, IssuedBy, SignedBy, SchSession) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {sno, stid, student.value(0), student.value(1), student.value(2), student.value(3),
                 date, kind, reason, issuedBy, signedBy, session.CurSession});
    }
    // Runs whether or not a leaving record was just written. The kind goes to SLC as well as to
    // WD.
    db.exec(QStringLiteral("UPDATE Student SET SLC = ?, ACT = 0 WHERE STID = ?"), {kind, stid});
}

Refused withdraw(Session &session, const Request &request)
{
    if (!Access::has(session, RightsSection, Access::Right::Save))
        return Refusal{Access::Title, Access::NoSave, {}};
    // The reason is checked first. An empty typed reason for Other is reported as a warning before
    // the student number is looked at.
    const QString reason = reasonText(request.reason, request.typedReason);
    if (reason.isEmpty())
        return Refusal{QStringLiteral("Reason??"),
                       QStringLiteral("Enter withdrawal reason, please."), FieldReason,
                       Refusal::Kind::Warning};
    if (request.stid <= 0)
        return Refusal{QStringLiteral("St ID"), QStringLiteral("Inter Student ID please"),
                       FieldStid};
    if (request.issuedBy.trimmed().isEmpty())
        return Refusal{QStringLiteral("Issued By"), QStringLiteral("Inter Issued by please"),
                       FieldIssuedBy};
    if (request.signedBy.trimmed().isEmpty())
        return Refusal{QStringLiteral("Signed by"), QStringLiteral("Inter Signed please"),
                       FieldSignedBy};

    Database &db = session.db();
    // Reading ACT inside the transaction means the state checked is the state that gets changed.
    Transaction tx(db);
    const std::optional<bool> active = activeState(db, request.stid);
    if (!active)
        return noStudent();
    if (!*active)
        return Refusal{
            QStringLiteral("No Record"),
            QStringLiteral("Student with ID : %1 has already been struck off.").arg(request.stid),
            FieldStid};
    // The sibling link is removed before the student is made inactive, in the same transaction as
    // the leaving record.
    SiblingGroups::leaveGroup(tx, request.stid);
    strikeOff(tx, session, request.stid, kindOf(request.reason), reason,
              request.date.isValid() ? request.date : session.today(), request.issuedBy.trimmed(),
              request.signedBy.trimmed());
    tx.commit();
    return std::nullopt;
}

Refused readmit(Session &session, qint64 stid, qint64 classId, qint64 sectionId)
{
    if (!Access::has(session, RightsSection, Access::Right::Edit))
        return Refusal{Access::Title, Access::NoEdit, {}};
    Database &db = session.db();
    Transaction tx(db);
    const std::optional<bool> active = activeState(db, stid);
    if (!active)
        return noStudent();
    if (*active)
        return Refusal{QStringLiteral("ReAdmit"),
                       QStringLiteral("Student with ID : %1 is on roll; only a struck-off student "
                                      "can be re-admitted.")
                           .arg(stid),
                       FieldStid};
    // The class must exist, and the section must belong to that class. A section of another class
    // is refused.
    if (CountRecords(db, QStringLiteral("Classes"), QStringLiteral("ClassID = ?"), {classId}) == 0)
        return Refusal{QStringLiteral("ReAdmit"), QStringLiteral("Present Class is invalid"),
                       FieldClass};
    if (CountRecords(db, QStringLiteral("Sect"), QStringLiteral("SecID = ? AND ClassID = ?"),
                     {sectionId, classId}) == 0)
        return Refusal{QStringLiteral("ReAdmit"), QStringLiteral("Section is invalid"),
                       FieldSection};
    // The student moves to the session's CurSession with the given class and section, whatever
    // session he left in.
    db.exec(QStringLiteral("UPDATE Student SET ACT = 1, SchSession = ?, ClassID = ?, SecID = ? "
                           "WHERE STID = ?"),
            {session.CurSession, classId, sectionId, stid});
    // Deleting the leaving record lets a later withdrawal write a fresh one. Otherwise strikeOff
    // would keep this record.
    db.exec(QStringLiteral("DELETE FROM WithDraw WHERE STID = ?"), {stid});
    tx.commit();
    return std::nullopt;
}

} // namespace Withdrawal
