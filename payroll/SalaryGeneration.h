#pragma once

#include "core/Month.h"

#include <QMetaType>
#include <QStringList>

#include <functional>

class Database;
class Session;

struct SalaryGenerationRequest
{
    Month month;
    // Employees written per transaction; each employee is all-or-nothing within it.
    int batchSize = 250;
    // Called after each batch; returning false stops after that batch.
    std::function<bool(int done, int total)> progress;
    // Runs inside an employee's transaction once his salary row is written, before his
    // ledgers (tests inject failures here). A batch's salary rows are written together.
    std::function<void(qint64 eid)> afterSalaryRow;
};

struct SalaryGenerationResult
{
    Month month;
    bool newMonth = false;
    int employees = 0;        // active employees
    int generated = 0;        // salary rows written
    QStringList withoutSheet; // "Name (ID n)"
    QStringList manySheets;
    QStringList failed; // "Name (ID n): reason"
    bool cancelled = false;

    bool ok() const { return failed.isEmpty() && !cancelled; }
    // What the office is told at the end.
    QString message() const;
};
Q_DECLARE_METATYPE(SalaryGenerationResult)

// "Generate Salary": opens the month when it is new, then writes each active employee's
// salary row from his sheet: pay for the days, the sheet's additions and deductions, the
// month's advance recovery and security deduction in their ledgers, and the balance carried
// from the previous month. Generating a month again gives the same figures, keeping the
// days and the amount paid. An employee that fails is reported and the others are kept.
// Throws Refusal when the month cannot be generated (see SalaryMonths::checkGeneratable).
SalaryGenerationResult generateSalaries(Database &db, const Session &session,
                                        const SalaryGenerationRequest &request);
