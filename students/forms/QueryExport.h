#pragma once

#include "students/WithdrawalLists.h"

#include <QString>

#include <functional>

struct AppContext;
class QWidget;

// The export buttons of the withdrawal forms: the rows of the query a grid shows, written
// as a spreadsheet by a job (the grid itself stays with the GUI thread). A failure, "Zero
// records to export" among them, is shown under caption.
namespace QueryExport {

using Done = std::function<void(bool written)>;

// Asks where to save (offering fileName), then writes; opens the file when written.
void ask(QWidget *parent, AppContext &context, const QString &caption, const QString &fileName,
         const WithdrawalLists::Query &query);
// Writes to path without asking; done runs in the GUI thread when the job ends.
void toFile(QWidget *parent, AppContext &context, const QString &caption, const QString &path,
            const WithdrawalLists::Query &query, Done done = {});

} // namespace QueryExport
