#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>

// One student's admission record as the admission form shows it.
struct StudentRecord
{
    qint64 stid = 0;
    qint64 sno = 0;
    QString regNo;
    QString name;
    QString fatherName;
    QString motherName;
    QString gender = QStringLiteral("Male");
    QDate dob;
    QDate doa;
    QString religion;
    QString nationality;
    QString admClass; // the class admitted to, by name
    QVariant classId; // null when none is picked
    QVariant secId;
    bool newAdmission = true;
    std::array<QString, 5> admissionNumbers; // levels 1 to 5
    QString lastSchool;
    QString lastClass;
    bool slcReceived = false;
    QString address;
    QString contact;
    QString cellNo;
    QString guardian;
    QString guardianContact;
    QString cnic;
    QString formB;
    QString occupation;
    QString qualification;
    QString remarks;
    bool scholarship = false;
    bool orphan = false;
    bool teacherChild = false;

    // Read when loading; kept by saves of this form.
    QString session;
    qint64 busId = 0;
    bool hostel = false;
    bool concession = false;
    qint64 groupId = 0;
    QString className;
    QString sectionName;
    QString classLevel; // "S": school level
    qint64 levelId = 0; // education level of the present class

    bool operator==(const StudentRecord &) const = default;
};

namespace StudentLists {
inline const QStringList Religions = {QStringLiteral("ISLAM"), QStringLiteral("Hindu"),
                                      QStringLiteral("Sikh"),  QStringLiteral("Christian"),
                                      QStringLiteral("Jues"),  QStringLiteral("Other")};
inline const QStringList Nationalities = {QStringLiteral("PAKISTANI"), QStringLiteral("AFGHANI")};
} // namespace StudentLists
