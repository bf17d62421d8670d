/*
 * Runs a job on a connection of its own and folds every way it can end into one JobOutcome:
 * refusals, database errors and other exceptions each land in their own field.
 */
#include "RunJob.h"

#include "core/Session.h"
#include "core/db/DbError.h"
#include "core/db/SchemaInstaller.h"

#include <exception>

JobOutcome runJob(Session &values, const JobWork &work, const std::atomic_bool &cancel,
                  JobContext::ProgressSink sink)
{
    JobOutcome out;
    try {
        std::unique_ptr<Database> db = values.db().openAnother();
        SchemaInstaller::preparePrivateTables(*db);
        std::unique_ptr<Session> session = values.copyFor(*db);
        JobContext context(*db, *session, cancel, std::move(sink));
        try {
            out.result = work(context);
        } catch (...) {
            // Even when work throws, the job's session values are copied back before the exception
            // goes on to be sorted below.
            values = *session->copyFor(values.db());
            throw;
        }
        values = *session->copyFor(values.db());
    } catch (const Refusal &r) {
        out.refusal = r;
    } catch (const DbError &e) {
        out.error = e.message();
    } catch (const std::exception &e) {
        out.error = QString::fromUtf8(e.what());
    } catch (...) {
        out.error = QStringLiteral("The work stopped with an unknown error.");
    }
    out.cancelRequested = cancel.load();
    return out;
}
