#pragma once

#include <QString>

#include <functional>

class Database;

// Photographs of all students or all active staff written to a folder as <id>.jpg, and
// read back from such folders.
namespace BulkPictures {

// Told how far the work is; returning false stops it early.
using Progress = std::function<bool(int done, int total)>;

// Every student's photograph; returns how many files were written.
int exportStudents(Database &db, const QString &folder);
// Photographs of active staff; returns how many files were written. A file that cannot be
// written throws std::runtime_error.
int exportStaff(Database &db, const QString &folder, const Progress &progress = {});

struct ImportResult
{
    int stored = 0;  // students whose <STID>.jpg was stored
    int missing = 0; // students without a file (or with an empty one)
};
// For every student with a file <folder>/<STID>.jpg, stores it as the student's photograph,
// replacing the old one, all in one transaction. Stopping early keeps nothing.
ImportResult importStudents(Database &db, const QString &folder, const Progress &progress = {});
// The same for every employee with a file <folder>/<EID>.jpg (the staff photographs
// written by exportStaff).
ImportResult importStaff(Database &db, const QString &folder, const Progress &progress = {});

inline const QString UploadDoneMessage = QStringLiteral("Images upload completed.");
inline const QString UploadDoneTitle = QStringLiteral("Complete");
// The message after an export, naming the folder.
QString downloadedMessage(const QString &folder, bool staff);

} // namespace BulkPictures
