/*
 * Fills a Session from the database and answers rights queries for it. loadGlobals reads the
 * current session, fee month, exam, test and the school's info rows through LookupValue, then
 * records the host name, engine version and whether the data is local. copyFor clones every value
 * onto another connection, and rights maps a section to its slot in CurRights.
 */
#include "Session.h"

#include "core/InfoRow.h"
#include "core/db/DataHelpers.h"

#include <QSysInfo>

namespace {
QString infoText(Database &db, InfoRow row, const char *column = "Valu")
{
    return LookupValue(db, QStringLiteral("info"), QString::fromLatin1(column),
                       QStringLiteral("SNO = ?"), {infoSno(row)})
        .toString();
}
} // namespace

void Session::loadGlobals()
{
    Database &db = *m_db;
    CurSession = LookupValue(db, QStringLiteral("Sessions"), QStringLiteral("SchSession"),
                             QStringLiteral("Act = 1"))
                     .toString();
    CurFeeMonth = LookupValue(db, QStringLiteral("FeeMonthCrt"), QStringLiteral("Mont"),
                              QStringLiteral("Clos = 0"))
                      .toString();
    const QVariant due = LookupValue(db, QStringLiteral("FeeMonthCrt"), QStringLiteral("DDate"),
                                     QStringLiteral("Clos = 0"));
    // With no open fee month, or one without a due date, the due date falls back to the 10th of
    // the month today falls in.
    FeeDueDate = due.isNull() ? QDate(today().year(), today().month(), 10) : due.toDate();
    CurExamID =
        LookupValue(db, QStringLiteral("Exams"), QStringLiteral("EXID"), QStringLiteral("Act = 1"))
            .toLongLong();
    CurTestID = LookupValue(db, QStringLiteral("Tests"), QStringLiteral("TestID"),
                            QStringLiteral("Act = 1"))
                    .toLongLong();
    // a missing or empty school code is treated as 0
    SchoolCode = infoText(db, InfoRow::SchoolCode, "CHK").toInt();
    SchoolName = infoText(db, InfoRow::Name);
    SchoolAddress = infoText(db, InfoRow::Address) + QLatin1Char(' ') + infoText(db, InfoRow::City);
    SchoolPhone = infoText(db, InfoRow::Contact);
    const QVariant tag = LookupValue(db, QStringLiteral("info"), QStringLiteral("Valu"),
                                     QStringLiteral("SNO = ?"), {infoSno(InfoRow::RegTag)});
    // Only a missing row or a null value gets the default tag; an empty stored value stays empty.
    RegTag = tag.isNull() ? QStringLiteral("LGSS") : tag.toString();
    ComputerName = QSysInfo::machineHostName();
    ServerVersionTag = db.serverVersion();
    IsServer = db.url().isLocal();
}

std::unique_ptr<Session> Session::copyFor(Database &db) const
{
    // The copy keeps every field, including a fixed today and the rights; only the connection
    // pointer is replaced.
    auto copy = std::make_unique<Session>(*this);
    copy->m_db = &db;
    return copy;
}

SectionRights Session::rights(Access::RightsSection section) const
{
    const int index = Access::rightsIndex(section);
    // A section outside 1 to 16 gets a SectionRights with every right false.
    if (index < 0 || index >= RightsSections)
        return {};
    return CurRights[static_cast<size_t>(index)];
}
