/*
 * Reads and writes the institution's settings in table info, where each numbered row spreads
 * values over Valu, Valu2, CHK and Picture. cell and setCell are the single-value path that the
 * flag accessors build on, and setCell creates a missing row. ensureFormRows and prepareOptionRows
 * add the rows the forms expect. Pictures are kept in the database and as files in a folder, and
 * the database write is committed before the file is written.
 */
#include "InstitutionInfo.h"

#include "Refusal.h"

#include "core/LocalSettings.h"
#include "core/Session.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"
#include "core/db/Transaction.h"
#include "core/pictures/Pictures.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSet>

#include <stdexcept>

namespace {
const QString Valu = QStringLiteral("Valu");
const QString Valu2 = QStringLiteral("Valu2");
const QString Chk = QStringLiteral("CHK");

// ensureFormRows guarantees rows 1 to 20. The reminder-note rows lie above that range and are
// prepared by prepareOptionRows.
constexpr int FormRows = 20;
constexpr int CityRow = infoSno(InfoRow::City);
constexpr int RegTagRow = infoSno(InfoRow::RegTag);
constexpr int NoteSwitchRow = infoSno(InfoRow::ReminderNoteSwitch);
constexpr int NoteTextRow = infoSno(InfoRow::ReminderNoteText);

QString rowDescription(int row)
{
    static const char *const names[] = {"Logo",          "Name",         "Head Name",
                                        "Inst Contact:", "Head Contact", "Address",
                                        "Type",          "Website",      "email"};
    // Rows 1 to 9 get a label; every other row gets a single space as its description.
    return row >= 1 && row <= 9 ? QString::fromLatin1(names[row - 1]) : QStringLiteral(" ");
}

void checkSignatureRow(int row)
{
    // The signature rows share numbers 2 to 5 with Name to HeadContact, so the check is on that
    // number range.
    if (row < infoSno(InfoRow::PrincipalSignature) ||
        row > infoSno(InfoRow::ExamControllerSignature))
        throw std::invalid_argument("signature rows are 2 to 5");
}

void checkPictureRow(int row)
{
    if (row < InstitutionInfo::FirstPictureRow || row > InstitutionInfo::LastPictureRow)
        throw std::invalid_argument("picture rows are 1 to 6");
}

[[noreturn]] void fileError(const QString &what, const QString &path, const QString &reason)
{
    // The message is the action, the path in the platform's separators, and the reason.
    throw std::runtime_error(QStringLiteral("%1 %2: %3")
                                 .arg(what, QDir::toNativeSeparators(path), reason)
                                 .toStdString());
}

QString onOff(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace

QVariant InstitutionInfo::cell(int row, const QString &column)
{
    // The column name is put into the SQL text, so it is checked as an identifier first; the row
    // number is bound.
    Database::checkIdentifier(column);
    return m_db.scalar(QStringLiteral("SELECT %1 FROM info WHERE SNO = ?").arg(column), {row});
}

void InstitutionInfo::setCell(int row, const QString &column, const QVariant &value)
{
    // The column is checked before it goes into the SQL text. The upsert changes only that column,
    // so other settings sharing the row are kept.
    Database::checkIdentifier(column);
    // A missing row is created rather than the value silently lost.
    m_db.exec(QStringLiteral("INSERT INTO info (SNO, %1) VALUES (?, ?) "
                             "ON CONFLICT (SNO) DO UPDATE SET %1 = excluded.%1")
                  .arg(column),
              {row, value});
}

bool InstitutionInfo::flag(int row, const QString &column)
{
    // The value is read as trimmed text, then as an integer: " 1 " is on, and empty or non-numeric
    // text is off.
    return cell(row, column).toString().trimmed().toInt() != 0;
}

void InstitutionInfo::ensureFormRows()
{
    QSet<int> present;
    SqlQuery q(m_db, QStringLiteral("SELECT SNO FROM info WHERE SNO BETWEEN 1 AND ?"));
    q.exec({FormRows});
    while (q.next())
        present.insert(q.value(0).toInt());
    // Distinct SNOs in 1..20 are counted, so the insert is skipped only when all twenty rows
    // exist.
    if (present.size() == FormRows)
        return;

    Transaction tx(m_db);
    // DO NOTHING keeps a row that already exists from failing the insert.
    SqlQuery insert(m_db, QStringLiteral("INSERT INTO info (SNO, Des) VALUES (?, ?) "
                                         "ON CONFLICT (SNO) DO NOTHING"));
    for (int row = 1; row <= FormRows; ++row) {
        if (!present.contains(row))
            insert.exec({row, rowDescription(row)});
    }
    tx.commit();
}

InstitutionInfo::Details InstitutionInfo::readDetails()
{
    QHash<int, QString> v;
    // Row 1, the logo, is skipped. A row not found leaves its field as an empty string through
    // QHash::value's default.
    SqlQuery q(m_db, QStringLiteral("SELECT SNO, Valu FROM info WHERE SNO > 1 ORDER BY SNO"));
    q.exec();
    while (q.next())
        v.insert(q.value(0).toInt(), q.value(1).toString());
    Details d;
    d.name = v.value(infoSno(InfoRow::Name));
    d.head = v.value(infoSno(InfoRow::HeadName));
    d.contact = v.value(infoSno(InfoRow::Contact));
    d.headContact = v.value(infoSno(InfoRow::HeadContact));
    d.address = v.value(infoSno(InfoRow::Address));
    d.type = v.value(infoSno(InfoRow::Type));
    d.website = v.value(infoSno(InfoRow::Website));
    d.email = v.value(infoSno(InfoRow::Email));
    d.city = v.value(CityRow);
    return d;
}

void InstitutionInfo::saveDetails(const Details &d)
{
    // A blank name refuses the whole save before anything is written.
    if (d.name.trimmed().isEmpty())
        throw Refusal(QString(), NameMissing, QStringLiteral("name"));
    const std::pair<InfoRow, const QString *> rows[] = {
        {InfoRow::Name, &d.name},       {InfoRow::HeadName, &d.head},
        {InfoRow::Contact, &d.contact}, {InfoRow::HeadContact, &d.headContact},
        {InfoRow::Address, &d.address}, {InfoRow::Type, &d.type},
        {InfoRow::Website, &d.website}, {InfoRow::Email, &d.email},
        {InfoRow::City, &d.city}};

    Transaction tx(m_db);
    // Rows are ensured first because the UPDATE below changes nothing on a missing row.
    ensureFormRows();
    SqlQuery update(m_db, QStringLiteral("UPDATE info SET Valu = ? WHERE SNO = ?"));
    for (const auto &[row, text] : rows)
        update.exec({text->trimmed(), infoSno(row)});
    tx.commit();
}

void InstitutionInfo::writeTitleLines(LocalSettings &settings, const QString &separator)
{
    // The second line joins address and city with the caller's separator. Address "Main Road",
    // separator ", " and city "Town" give "Main Road, Town".
    settings.setTitleLines(cell(infoSno(InfoRow::Name), Valu).toString(),
                           cell(infoSno(InfoRow::Address), Valu).toString() + separator +
                               cell(CityRow, Valu).toString());
}

QString InstitutionInfo::pictureFileName(int row)
{
    checkPictureRow(row);
    static const char *const names[] = {"SchoolMono.jpg", "Principal.jpg", "Admninch.jpg",
                                        "Accountant.jpg", "ExamCont.jpg",  "SLCHeading.jpg"};
    // Index row - 1 covers rows 1 to 6, the range checkPictureRow allows.
    return QString::fromLatin1(names[row - 1]);
}

QString InstitutionInfo::existingPictureFile(int row, const QString &folder)
{
    const QDir dir(folder);
    // The current name is tried before the older ones, and the first existing file wins; an empty
    // string means none exists.
    QStringList candidates{pictureFileName(row)};
    // Older installations left these names behind.
    if (row == infoSno(InfoRow::AdmissionSignature))
        candidates << QStringLiteral("AdmnInch.jpg");
    if (row == infoSno(InfoRow::ExamControllerSignature))
        candidates << QStringLiteral("ExamCont.gif");
    for (const QString &name : candidates) {
        if (QFile::exists(dir.filePath(name)))
            return dir.filePath(name);
    }
    return QString();
}

QByteArray InstitutionInfo::picture(int row)
{
    checkPictureRow(row);
    return ReadPicture(m_db, QStringLiteral("info"), QStringLiteral("SNO"), row);
}

bool InstitutionInfo::storePictureFile(int row, const QString &filePath, const QString &folder)
{
    checkPictureRow(row);
    QFile in(filePath);
    if (!in.open(QIODevice::ReadOnly))
        fileError(QStringLiteral("Cannot read"), filePath, in.errorString());
    const QByteArray bytes = in.readAll();
    // A read error after opening is caught as well, so a partly read file is not stored.
    if (in.error() != QFileDevice::NoError)
        fileError(QStringLiteral("Cannot read"), filePath, in.errorString());
    // An empty file stores nothing and returns false, so the stored picture is not cleared.
    if (bytes.isEmpty())
        return false;

    Transaction tx(m_db);
    StorePicture(m_db, bytes, QStringLiteral("info"), QStringLiteral("SNO"), row);
    if (row == infoSno(InfoRow::Logo))
        m_db.exec(QStringLiteral("UPDATE info SET Des = ? WHERE SNO = ?"),
                  {QStringLiteral("Logo"), infoSno(InfoRow::Logo)});
    tx.commit();

    // The database commit comes first, so a folder or file failure here throws with the picture
    // already stored.
    if (!QDir().mkpath(folder))
        fileError(QStringLiteral("Cannot create folder"), folder, QStringLiteral("mkpath failed"));
    const QString target = QDir(folder).filePath(pictureFileName(row));
    // QSaveFile replaces the target only on commit, so a failed write leaves any earlier file in
    // place.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        fileError(QStringLiteral("Cannot write"), target, out.errorString());
    return true;
}

int InstitutionInfo::exportPictures(const QString &folder)
{
    // Failures here are counted rather than thrown. Empty pictures are skipped, and the result is
    // the number of files written.
    QDir().mkpath(folder);
    int written = 0;
    for (int row = FirstPictureRow; row <= LastPictureRow; ++row) {
        const QByteArray bytes = picture(row);
        if (bytes.isEmpty())
            continue;
        QSaveFile out(QDir(folder).filePath(pictureFileName(row)));
        if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit())
            ++written;
    }
    return written;
}

void InstitutionInfo::prepareOptionRows()
{
    // The two reminder-note rows count as ready only when both have a Valu2.
    const qint64 ready =
        m_db.scalar(QStringLiteral(
                        "SELECT COUNT(*) FROM info WHERE SNO IN (?, ?) AND Valu2 IS NOT NULL"),
                    {NoteSwitchRow, NoteTextRow})
            .toLongLong();
    if (ready == 2)
        return;

    Transaction tx(m_db);
    SqlQuery insert(m_db, QStringLiteral("INSERT INTO info (SNO, Des) VALUES (?, ?) "
                                         "ON CONFLICT (SNO) DO NOTHING"));
    insert.exec({NoteSwitchRow, QStringLiteral("Data File 1")});
    insert.exec({NoteTextRow, QStringLiteral("Data File 2")});
    // Only NULL Valu2 values are filled, so a note switch or text the user already set is kept.
    SqlQuery fill(m_db,
                  QStringLiteral("UPDATE info SET Valu2 = ? WHERE SNO = ? AND Valu2 IS NULL"));
    fill.exec({QStringLiteral("0"), NoteSwitchRow});
    fill.exec({QStringLiteral(".."), NoteTextRow});
    tx.commit();
}

bool InstitutionInfo::useSignature(int row)
{
    checkSignatureRow(row);
    return flag(row, Chk);
}

void InstitutionInfo::setUseSignature(int row, bool on)
{
    checkSignatureRow(row);
    // CHK is written as integer 1 or 0, while the Valu and Valu2 flags are written as text "1" or
    // "0"; flag reads both forms.
    setCell(row, Chk, on ? 1 : 0);
}

bool InstitutionInfo::smsOnFeeReceipt()
{
    return flag(infoSno(InfoRow::SmsOnFeeReceipt), Valu2);
}

void InstitutionInfo::setSmsOnFeeReceipt(bool on)
{
    setCell(infoSno(InfoRow::SmsOnFeeReceipt), Valu2, onOff(on));
}

bool InstitutionInfo::printReceiptDirectly()
{
    return flag(infoSno(InfoRow::PrintReceiptDirectly), Valu);
}

void InstitutionInfo::setPrintReceiptDirectly(bool on)
{
    setCell(infoSno(InfoRow::PrintReceiptDirectly), Valu, onOff(on));
}

bool InstitutionInfo::smsOnAttendance()
{
    return flag(infoSno(InfoRow::SmsOnAttendance), Valu2);
}

void InstitutionInfo::setSmsOnAttendance(bool on)
{
    setCell(infoSno(InfoRow::SmsOnAttendance), Valu2, onOff(on));
}

bool InstitutionInfo::useReminderNote()
{
    return flag(NoteSwitchRow, Valu2);
}

void InstitutionInfo::setUseReminderNote(bool on)
{
    setCell(NoteSwitchRow, Valu2, onOff(on));
}

QString InstitutionInfo::reminderNote()
{
    return cell(NoteTextRow, Valu2).toString();
}

void InstitutionInfo::setReminderNote(const QString &text)
{
    const QString t = text.trimmed();
    // Blank text leaves the stored note unchanged instead of clearing it.
    if (!t.isEmpty())
        setCell(NoteTextRow, Valu2, t);
}

int InstitutionInfo::schoolCode()
{
    return cell(infoSno(InfoRow::SchoolCode), Chk).toInt();
}

void InstitutionInfo::setSchoolCode(int code, Session &session)
{
    setCell(infoSno(InfoRow::SchoolCode), Chk, code);
    // The session copy is updated after the database, so this session uses the new code without
    // reloading.
    session.SchoolCode = code;
}

QString InstitutionInfo::regTag()
{
    const QVariant v = cell(RegTagRow, Valu);
    // Only NULL falls back to DefaultRegTag; a stored empty string is returned as it is.
    return v.isNull() ? DefaultRegTag : v.toString();
}

void InstitutionInfo::setRegTag(const QString &tag, Session &session)
{
    const QString t = tag.trimmed();
    if (t.isEmpty())
        return;
    setCell(RegTagRow, Valu, t);
    session.RegTag = t;
}

Access::Rule InstitutionInfo::editRule()
{
    // Both Save and Edit on GeneralSections are needed, and a missing one gives the NoSave
    // message.
    return Access::all({{Access::RightsSection::GeneralSections, Access::Right::Save},
                        {Access::RightsSection::GeneralSections, Access::Right::Edit}},
                       Access::NoSave);
}

bool InstitutionInfo::canSetSmsAlerts(const Session &session)
{
    // Either right is enough here, unlike editRule, which needs both.
    return Access::has(session, Access::RightsSection::SmsManagement, Access::Right::Save) ||
           Access::has(session, Access::RightsSection::SmsManagement, Access::Right::Edit);
}
