#pragma once

#include "core/Refusal.h"
#include "students/StudentRecord.h"

#include <QList>
#include <QWidget>

#include <functional>

struct AppContext;
class Transaction;

// A page of the admission form's tab control (transport, concession, first fee,
// siblings...). Other subsystems add theirs to a StudentTabRegistry; the form creates one
// of each and calls them as the record is cleared, loaded and saved. The tabs are enabled only
// while a saved student is shown.
class StudentTab : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual QString title() const = 0;
    // The student now shown (after a load, and again after each save).
    virtual void load(const StudentRecord &record) = 0;
    // The form was cleared for a new student.
    virtual void clear() = 0;
    // Checked before the record is saved; a refusal stops the save.
    virtual Refused validate(const StudentRecord &record)
    {
        Q_UNUSED(record);
        return std::nullopt;
    }
    // Writes the tab's rows inside the transaction that saves the record; throw to undo the
    // whole save.
    virtual void save(Transaction &tx, const StudentRecord &saved, bool admitted) = 0;
    // After that transaction committed: messages and follow-up work.
    virtual void saved(const StudentRecord &saved, bool admitted)
    {
        Q_UNUSED(saved);
        Q_UNUSED(admitted);
    }

    // True while the tab holds entries of its own that the record's save has not written;
    // closing the form then asks first.
    virtual bool hasUnsavedChanges() const { return false; }
};
