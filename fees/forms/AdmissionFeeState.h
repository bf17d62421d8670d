#pragma once

#include "students/StudentRecord.h"

#include <QObject>

#include <optional>

// What the admission form's fee tabs share: the student shown and the facilities that
// switch the concession and hostel boxes on.
class AdmissionFeeState : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    std::optional<StudentRecord> student;
    bool transport = false;
    bool hostel = false;
    qint64 fare = 0; // the route fare of the vehicle shown

    void notify() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();
};
