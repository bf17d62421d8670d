#pragma once

#include "core/Access.h"
#include "core/InfoRow.h"

#include <QByteArray>
#include <QString>

class Database;
class LocalSettings;
class Session;

// The institution's own data and the settings kept in the numbered rows of table info:
// what the institution information and Options forms read and write. Several rows written
// together go in one transaction.
class InstitutionInfo
{
public:
    // The boxes of the institution information form and their rows.
    struct Details
    {
        QString name;        // row 2
        QString head;        // row 3
        QString contact;     // row 4
        QString headContact; // row 5
        QString address;     // row 6
        QString type;        // row 7
        QString website;     // row 8
        QString email;       // row 9
        QString city;        // row 19
    };

    static inline const QString DefaultRegTag = QStringLiteral("LGSS");
    static inline const QString NameMissing = QStringLiteral("Enter institution Name Please");
    // Longest texts the columns take (Valu, Valu2).
    static constexpr int ValuLength = 250;
    static constexpr int Valu2Length = 200;

    explicit InstitutionInfo(Database &db) : m_db(db) {}

    // Creates each of rows 1 to 20 that is missing, with its description.
    void ensureFormRows();
    Details readDetails();
    // Writes the trimmed texts; throws a Refusal with NameMissing when the name
    // is blank, and writes nothing then.
    void saveDetails(const Details &details);

    // The login form's title lines: the name, then the address and city joined by separator.
    void writeTitleLines(LocalSettings &settings, const QString &separator);

    // Pictures of rows 1 (logo) to 6 (school leaving certificate heading).
    static constexpr int FirstPictureRow = infoSno(InfoRow::Logo);
    static constexpr int LastPictureRow = infoSno(InfoRow::SlcHeading);
    // The fixed file name of a picture row ("SchoolMono.jpg" for the logo).
    static QString pictureFileName(int row);
    // The file a picture row is shown from in folder (empty when there is none).
    static QString existingPictureFile(int row, const QString &folder);
    QByteArray picture(int row);
    // Stores the file's bytes into the row and copies them to the row's fixed file in
    // folder. An empty file stores nothing and returns false. A file that cannot be read or
    // written throws std::runtime_error; database errors throw DbError.
    bool storePictureFile(int row, const QString &filePath, const QString &folder);
    // Writes every stored picture of rows 1 to 6 to its fixed file in folder; a file that
    // cannot be written is skipped. Returns how many were written.
    int exportPictures(const QString &folder);

    // Options rows. prepareOptionRows() creates rows 26 and 27 when missing and fills
    // the reminder-note defaults.
    void prepareOptionRows();
    bool useSignature(int row); // rows 2 to 5, CHK
    void setUseSignature(int row, bool on);
    bool smsOnFeeReceipt(); // row 3, Valu2
    void setSmsOnFeeReceipt(bool on);
    bool printReceiptDirectly(); // row 16, Valu: the counter prints receipts without preview
    void setPrintReceiptDirectly(bool on);
    bool smsOnAttendance(); // row 4, Valu2
    void setSmsOnAttendance(bool on);
    bool useReminderNote(); // row 26, Valu2
    void setUseReminderNote(bool on);
    QString reminderNote();                    // row 27, Valu2
    void setReminderNote(const QString &text); // a blank text is not written
    int schoolCode();                          // row 6, CHK
    void setSchoolCode(int code, Session &session);
    QString regTag();                                     // row 18, Valu
    void setRegTag(const QString &tag, Session &session); // a blank tag is not written

    // Who may change the institution's data, logo, signatures and their switches.
    static Access::Rule editRule();
    // Who may switch the SMS alerts: the Save or the Edit right of SMS management.
    static bool canSetSmsAlerts(const Session &session);

private:
    QVariant cell(int row, const QString &column);
    void setCell(int row, const QString &column, const QVariant &value);
    bool flag(int row, const QString &column);

    Database &m_db;
};
