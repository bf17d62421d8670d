#pragma once

#include <QString>

#include <functional>
#include <optional>

class Database;
class Session;

// What to compile: an examination of the current session.
struct CompileRequest
{
    // The examination's EXID; 0 means the active one (CurExamID).
    qint64 exid = 0;
    // Stored as the school's passing percentage before compiling; nothing keeps the stored
    // one. 0 to 999; above 100 every student passes.
    std::optional<int> passingPercent;
    // Called after each step with (done, total); returning false cancels: nothing is kept.
    std::function<bool(int done, int total)> progress;
};

struct CompileResult
{
    QString schSession;
    qint64 exid = 0;
    QString exam;
    int passingPercent = 0;
    int students = 0;
    int passed = 0;
    int failed = 0;
    bool cancelled = false;
    QString message;
};

// The passing percentage stored in the school's settings (33 until one is stored; an
// unreadable value counts as 0, as the office's old copies left it).
int storedPassingPercent(Database &db);
// Stores it; throws Refusal outside 0 to 999.
void storePassingPercent(Database &db, int percent);

// "Compile Results": rebuilds the examination's result in one transaction. Mark rows of
// students no longer on roll, and those of a student's former class, are removed; each mark
// row gets its grand total, grand marks and subject remark; each student one summary row
// with totals, percentage, remark, grade, pass or fail, the marks in words and positions in
// section, class and school (equal percentages share a place; the next percentage takes the
// next place; a student without theory marks is placed 0th; a failed one gets "-").
// Throws Refusal, writing nothing, when the examination is not one of the current session
// or the percentage is out of range; a database failure throws DbError and leaves the
// previous result as it was.
CompileResult RefreshResult(Database &db, const Session &session, const CompileRequest &request);
