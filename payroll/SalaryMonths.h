#pragma once

#include "core/Month.h"

#include <QDate>
#include <QList>
#include <QString>

class Database;

// Salary months (MonthCrt): at most one is open; the next can be opened once it is closed.
namespace SalaryMonths {

// The open salary month; an invalid Month when none is open.
Month openMonth(Database &db);

// The month "Generate Salary" offers: the open month; else the month after the last one
// (December rolls over to January); else, on an empty table, the month of today.
Month offered(Database &db, const QDate &today);

// A month typed by a person: "Mmm-yyyy". Throws Refusal with a message for anything else.
Month parseTyped(const QString &text);

// Throws Refusal unless the month may be generated: it is the open month, or there is no
// open month and it comes after every month generated before. Returns whether it is new.
bool checkGeneratable(Database &db, const Month &month);

// "Close Active Month": closes the month, which must be the open one. Throws Refusal
// otherwise.
void close(Database &db, const Month &month);

struct Row
{
    qint64 sno = 0;
    int monthNo = 0;
    QString month;
    bool closed = false;
};
// The created months, newest first.
QList<Row> list(Database &db);

} // namespace SalaryMonths
