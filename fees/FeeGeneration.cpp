/*
 * Generates the monthly fee records in MonthFee for students on roll and keeps the open fee month
 * in FeeMonthCrt. generateFees validates the request, opens or updates the month and its criteria
 * in one transaction, then passes students to a Generator in batches. For each batch the Generator
 * locks MonthFee serials and the students' latest records, reads concessions, the recent record
 * windows, the month's existing records and their receipts, then computes the head amounts. It
 * rechains the window through FeeLedger and queues inserts, updates and session postings that are
 * flushed before commit. GenerateMonthFeeForStudent runs the same Generator for one student, and
 * the remaining functions close the month or wrap FeeLedger work in transactions.
 */
#include "FeeGeneration.h"

#include "FeeLedger.h"
#include "FeeStructure.h"
#include "core/Refusal.h"

#include "core/InfoRow.h"
#include "core/Money.h"
#include "core/SchoolCodes.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/RowWriter.h"
#include "core/db/SqlQuery.h"
#include "core/db/Transaction.h"

#include <QHash>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// Mode is checked in two places, heads() and write(). Only Month prorates transport and rewrites
// the late fine.
enum class Mode {
    Month,  // "Generate Fee": the request's criteria, transport by days, the late fine
    Single, // GenerateMonthFeeForStudent: the saved criteria, whole fare, late fine kept
};

// One active student as read by kStudentSql. hostel is set only when the column is exactly 1; conc
// is set when it is any nonzero value.
struct StudentRow
{
    qint64 stid = 0;
    QString name;
    qint64 classId = 0;
    qint64 secId = 0;
    bool hostel = false;
    qint64 busId = 0;
    bool conc = false;
    QString className;
};

// What a batch reads once before writing its students.
struct BatchData
{
    // Keyed by STID. A student with no Concession row has no entry, and write() then treats the
    // student as having no concession and may clear Student.Conc.
    QHash<qint64, StudentConcession> concessions;
    QHash<qint64, QList<FeeChainRow>> rows; // the window and the month's record, by serial
    // The StatF of each existing record for the month, by student. Only students already billed
    // this month appear, so an empty hash means the whole batch is a first generation.
    QHash<qint64, qint64> monthStatF;
    // This month's receipts by student. They are loaded only when some record of the month already
    // exists in the batch.
    QHash<qint64, QList<ReceiptRow>> receipts;
};

// %1 takes an extra filter starting with " AND ", so an empty filter loads every active student.
// Ordering by STID keeps each batch a contiguous range, which load() queries with BETWEEN on its
// first and last STID.
const QString kStudentSql = QStringLiteral(
    "SELECT s.STID, s.Name, s.ClassID, s.SecID, s.Hostel, s.BusID, s.Conc, c.Name AS ClassName "
    "FROM Student s INNER JOIN Classes c ON s.ClassID = c.ClassID WHERE s.ACT = 1%1 ORDER BY "
    "s.STID");

// binds must match, in order, the placeholders that the filter adds.
QList<StudentRow> loadStudents(Database &db, const QString &filter, const QVariantList &binds)
{
    SqlQuery q(db, kStudentSql.arg(filter));
    q.exec(binds);
    QList<StudentRow> out;
    while (q.next()) {
        StudentRow s;
        s.stid = q.value(0).toLongLong();
        s.name = q.value(1).toString();
        s.classId = q.value(2).toLongLong();
        s.secId = q.value(3).toLongLong();
        s.hostel = q.value(4).toInt() == 1;
        s.busId = q.value(5).toLongLong();
        s.conc = q.value(6).toInt() != 0;
        s.className = q.value(7).toString();
        out << s;
    }
    return out;
}

QString noStructureMessage(const QString &className)
{
    return QStringLiteral("Class %1 does not have fee structure. plz define it and then try.")
        .arg(className);
}

// MonthFee's serials are per student; holding the table's serial lock for the batch keeps
// the maxima read after it valid until commit.
void lockMonthFeeSerials(Transaction &tx)
{
    // The serial lookup for STID = -1 is made for the lock it takes, and its result is discarded.
    NextSerialWhere(tx, QStringLiteral("MonthFee"), QStringLiteral("SNO"),
                    QStringLiteral("STID = ?"), {-1});
}

// Builds and writes one month's records for batches of students. Fee structures by class and bus
// fares by vehicle are read once in the constructor. The batch queries are prepared on the first
// load() and reused for later batches. The three RowWriters collect a batch's rows until flush()
// writes them or dropPending() discards them.
class Generator
{
public:
    // The late fine is computed for a record the run creates when fineForNew, for one it
    // finds when fineForExisting; otherwise the record keeps its own.
    Generator(Database &db, const Session &session, Mode mode, const Month &month,
              const FeeCriteria &criteria, bool fineForNew, bool fineForExisting)
        : m_db(db), m_session(session), m_mode(mode), m_month(month), m_monthText(month.toString()),
          m_today(session.today()), m_criteria(criteria), m_fineForNew(fineForNew),
          m_fineForExisting(fineForExisting), m_ledger(db),
          m_baseDays(transportBaseDays(session.SchoolCode, month)),
          m_inserts(RowWriter::insert(db, QStringLiteral("MonthFee"), insertColumns())),
          m_updates(RowWriter::update(db, QStringLiteral("MonthFee"), updateColumns(),
                                      {QStringLiteral("STID"), QStringLiteral("SNO")})),
          m_posts(FeeLedger::sessionFeeWriter(db, month))
    {
        // Only structures of the current session are loaded. A class without one is refused
        // student by student in write(), not here.
        for (const FeeStructure &s : FeeStructures::list(db, session.CurSession))
            m_structures.insert(s.classId, s);
        // Fare by vehicle ID. A student whose bus is not in this map is charged 0 for transport.
        SqlQuery fares(db, QStringLiteral("SELECT Transport.VID, TripFee.Fee FROM Transport "
                                          "INNER JOIN TripFee ON Transport.Rout = TripFee.ID"));
        fares.exec();
        while (fares.next())
            m_fares.insert(fares.value(0).toLongLong(), moneyOrZero(fares.value(1)));
    }

    // Writes one batch. The fast way writes every student in one transaction; when any
    // statement fails it is rolled back and written again with a savepoint per student, so
    // that only the failing students are lost.
    void run(const QList<StudentRow> &batch, GenerationResult &result)
    {
        // load() reads first() and last() of the batch, so an empty batch has to stop here.
        if (batch.isEmpty())
            return;
        // A Refusal from write() is caught per student inside the loop. One that reaches this
        // level came from load() or flush() and is rethrown, which abandons the batch. Any other
        // exception discards the queued rows and moves on to the per-student path.
        try {
            QStringList refused;
            Transaction tx(m_db);
            BatchData data = load(tx, batch);
            for (const StudentRow &s : batch) {
                try {
                    write(s, data);
                } catch (const Refusal &e) {
                    refused << failure(s, e.text);
                }
            }
            flush();
            tx.commit();
            // A refused student is counted as failed, not as generated.
            result.generated += int(batch.size() - refused.size());
            result.failed << refused;
            return;
        } catch (const Refusal &) {
            throw;
        } catch (const std::exception &) {
            // written again below, one savepoint per student
            dropPending();
        }
        // The slow path starts a new transaction and reloads the batch, because the locks and
        // reads of the failed attempt went with it.
        Transaction tx(m_db);
        BatchData data = load(tx, batch);
        int written = 0;
        QStringList refused;
        for (const StudentRow &s : batch) {
            try {
                Transaction one(m_db);
                write(s, data);
                // Flushing inside the student's own transaction ties a failing statement to that
                // student alone. Students written before a failure stay written.
                flush();
                one.commit();
                ++written;
            } catch (const DbError &e) {
                dropPending();
                refused << failure(s, e.message());
            } catch (const std::exception &e) {
                dropPending();
                refused << failure(s, QString::fromUtf8(e.what()));
            }
        }
        tx.commit();
        result.generated += written;
        result.failed << refused;
    }

private:
    static QString failure(const StudentRow &s, const QString &why)
    {
        return QStringLiteral("%1 (ID %2): %3").arg(s.name).arg(s.stid).arg(why);
    }

    // Locks the serials, prepares the queries on first use, then fills BatchData for the STID
    // range of the batch. Every query filters by that range, so students inside it who are not in
    // the batch may be read but are never written.
    BatchData load(Transaction &tx, const QList<StudentRow> &batch)
    {
        lockMonthFeeSerials(tx);
        const qint64 from = batch.first().stid;
        const qint64 to = batch.last().stid;
        BatchData d;
        // The queries are prepared once per Generator. Their column lists come from FeeHeads and
        // stay the same for every batch.
        if (!m_concessions) {
            const QStringList amounts = FeeHeads::concessionAmountColumns();
            const QStringList kinds = FeeHeads::concessionKindColumns();
            m_concessions = std::make_unique<SqlQuery>(
                m_db,
                QStringLiteral("SELECT STID, %1, %2 FROM Concession WHERE STID BETWEEN ? AND ?")
                    .arg(amounts.join(QStringLiteral(", ")), kinds.join(QStringLiteral(", "))));
            // Only the window's rows are read: each student's last serial is one step down
            // the primary key, and the history before the window is never touched. CROSS JOIN
            // keeps SQLite's loops in that order (students outside); PostgreSQL plans it freely.
            const QString window =
                QStringLiteral(
                    "SELECT m.STID, %1 FROM Student s CROSS JOIN MonthFee m "
                    "WHERE m.STID = s.STID AND m.SNO >= (SELECT MAX(g.SNO) FROM MonthFee g "
                    "WHERE g.STID = s.STID) - ? AND s.STID BETWEEN ? AND ? ORDER BY m.STID, m.SNO")
                    .arg(FeeLedger::windowColumnsSql(QStringLiteral("m.")));
            m_rows = std::make_unique<SqlQuery>(m_db, window);
            if (m_db.isPostgres()) {
                // A row lock is written into the row's page. Every writer of a student's
                // records locks the student's window, which holds the latest record, so
                // locking that one keeps them all out; locking the whole window would dirty
                // two pages of closed history per student on every generation.
                m_lockLatest = std::make_unique<SqlQuery>(
                    m_db, QStringLiteral("SELECT l.STID, l.SNO FROM Student s CROSS JOIN LATERAL "
                                         "(SELECT g.STID, g.SNO FROM MonthFee g WHERE g.STID = "
                                         "s.STID ORDER BY g.SNO DESC LIMIT 1 FOR UPDATE) l WHERE "
                                         "s.STID BETWEEN ? AND ?"));
                // The same window query with FOR UPDATE on the MonthFee rows. It is used only when
                // the lock on the latest record has gone stale.
                m_lockedRows =
                    std::make_unique<SqlQuery>(m_db, window + QStringLiteral(" FOR UPDATE OF m"));
            }
            // the month's own records, read from the month's index: one older than the
            // window (a rare re-generation) is not among the window's rows
            m_monthRows = std::make_unique<SqlQuery>(
                m_db, QStringLiteral("SELECT m.STID, m.StatF, %1 FROM MonthFee m WHERE m.Mont = ? "
                                     "AND m.STID BETWEEN ? AND ?%2")
                          .arg(FeeLedger::windowColumnsSql(QStringLiteral("m.")),
                               FeeLedger::lockClause(m_db)));
            m_receipts = std::make_unique<SqlQuery>(
                m_db,
                // one index step per student (STID, Mont), not every receipt of the range
                QStringLiteral("SELECT r.STID, r.SNO, r.RecNo, r.dat, r.Rec, r.Gtotal, r.Bal "
                               "FROM Student s CROSS JOIN RecDetail r WHERE r.STID = s.STID AND "
                               "r.Mont = ? AND s.STID BETWEEN ? AND ?"));
        }
        // Result columns are STID, then every amount column, then every kind column in the same
        // order, so head i's kind is at 1 + amounts.size() + i. Example: with 3 heads, head 0's
        // amount is column 1 and its kind is column 4.
        const QStringList amounts = FeeHeads::concessionAmountColumns();
        const QStringList kinds = FeeHeads::concessionKindColumns();
        m_concessions->exec({from, to});
        while (m_concessions->next()) {
            StudentConcession c;
            c.stid = m_concessions->value(0).toLongLong();
            for (int i = 0; i < amounts.size(); ++i)
                c.heads.insert(
                    amounts.at(i),
                    ConcessionHead{m_concessions->value(1 + amounts.size() + i).toString(),
                                   moneyOrZero(m_concessions->value(1 + i))});
            d.concessions.insert(c.stid, c);
        }
        // The month's records are locked first: every writer locks a student's records
        // oldest first, and the month's is never newer than the latest.
        QHash<qint64, std::pair<FeeChainRow, qint64>> monthRows; // the record, its StatF
        // The month's rows are read with the lock clause FeeLedger gives for this database, before
        // the latest records are locked.
        m_monthRows->exec({m_monthText, from, to});
        while (m_monthRows->next())
            monthRows.insert(
                m_monthRows->value(0).toLongLong(),
                {FeeLedger::readChainRow(*m_monthRows, 2), moneyOrZero(m_monthRows->value(1))});
        QHash<qint64, qint64> locked; // student, the latest serial locked
        if (m_lockLatest) {
            m_lockLatest->exec({from, to});
            while (m_lockLatest->next())
                locked.insert(m_lockLatest->value(0).toLongLong(),
                              m_lockLatest->value(1).toLongLong());
        }
        // A record made now is chained after the two before it; a record that exists may be
        // the latest, with two before it. The window is read in a statement of its own, which
        // sees what a writer we waited for committed.
        const int depth = monthRows.isEmpty() ? 1 : 2;
        readWindows(*m_rows, depth, from, to, d);
        // On SQLite m_lockLatest is never created, so this check is skipped.
        if (m_lockLatest && !latestStillLocked(d, locked)) {
            // a latest record went away while we waited: lock every window row instead
            d.rows.clear();
            readWindows(*m_lockedRows, depth, from, to, d);
        }
        // A month record older than the window is put at the front of that student's rows. Rows
        // stay in serial order, so last() is still the latest record.
        for (auto it = monthRows.cbegin(); it != monthRows.cend(); ++it) {
            d.monthStatF.insert(it.key(), it.value().second);
            QList<FeeChainRow> &rows = d.rows[it.key()];
            if (std::none_of(rows.cbegin(), rows.cend(),
                             [&](const FeeChainRow &r) { return r.month == m_monthText; }))
                rows.prepend(it.value().first);
        }
        // receipts are taken against a record: one this run makes has none yet, and a first
        // generation need not look up every student's
        if (d.monthStatF.isEmpty())
            return d;
        m_receipts->exec({m_monthText, from, to});
        while (m_receipts->next()) {
            ReceiptRow r;
            r.sno = m_receipts->value(1).toLongLong();
            r.recNo = m_receipts->value(2).toLongLong();
            r.date = m_receipts->value(3).toDate();
            r.rec = moneyOrZero(m_receipts->value(4));
            r.gtotal = moneyValue(m_receipts->value(5));
            r.bal = moneyValue(m_receipts->value(6));
            d.receipts[m_receipts->value(0).toLongLong()] << r;
        }
        return d;
    }

    // Binds depth, from and to in the order of the window query's placeholders. Rows are appended
    // per student in query order, by STID and then SNO.
    static void readWindows(SqlQuery &q, int depth, qint64 from, qint64 to, BatchData &d)
    {
        q.exec({depth, from, to});
        while (q.next())
            d.rows[q.value(0).toLongLong()] << FeeLedger::readChainRow(q, 1);
    }

    // Whether each student's latest record is the one locked: new records wait for the
    // serial lock we hold, but one could have been deleted.
    static bool latestStillLocked(const BatchData &d, const QHash<qint64, qint64> &locked)
    {
        // A student with no records is in neither hash. A size mismatch or a different latest
        // serial means a record went away while waiting.
        if (d.rows.size() != locked.size())
            return false;
        for (auto it = d.rows.cbegin(); it != d.rows.cend(); ++it) {
            if (locked.value(it.key(), -1) != it.value().last().sno)
                return false;
        }
        return true;
    }

    // The head columns of FeeHeads::monthFeeHeadColumns() in order, and their net sum.
    QVariantList heads(const StudentRow &s, const FeeStructure &fs, const StudentConcession *conc,
                       qint64 keptStatF, qint64 *netSum) const
    {
        QVariantList v;
        v.reserve(4 * qsizetype(kFeeHeads.size()));
        *netSum = 0;
        for (const FeeHead &h : kFeeHeads) {
            bool applies = false;
            // A head with no structure column starts at 0. Transport replaces its amount with the
            // bus fare.
            qint64 full = h.feeColumn ? fs.amount(h.feeColumn) : 0;
            switch (h.rule) {
            case HeadRule::EveryMonth:
                applies = true;
                break;
            case HeadRule::Flag:
                applies = m_criteria.on(h.flag);
                break;
            case HeadRule::HostelFlag:
                applies = m_criteria.on(h.flag) && s.hostel;
                break;
            case HeadRule::Transport:
                applies = m_criteria.on(h.flag) && s.busId > 0;
                full = m_fares.value(s.busId, 0);
                break;
            case HeadRule::Stationery:
                // a stationery amount already on the record (say, edited at the counter) stays
                applies = m_criteria.on(h.flag);
                if (keptStatF != 0) {
                    applies = true;
                    full = keptStatF;
                }
                break;
            }
            // A head that does not apply is charged 0 but still fills its columns, so every later
            // head keeps its position.
            if (!applies)
                full = 0;
            if (!h.hasConcession()) {
                v << full;
                *netSum += full;
                continue;
            }
            const Concessions::HeadCharge c =
                Concessions::charge(conc, h.concAmount, applies, full);
            QVariant fullShown = c.full;
            QVariant cutShown = c.cut;
            qint64 net = c.net;
            const int days = m_criteria.transportDays;
            // Only Month mode prorates, and only when fewer days are charged than the base.
            // Example: fare 600, cut 100, 15 days of a 30-day base gives shown values 300 and 50,
            // and net roundHalfAway(500 * 15 / 30) = 250.
            if (h.rule == HeadRule::Transport && m_mode == Mode::Month && applies &&
                days < m_baseDays) {
                // the shares shown keep their paise; only the amount charged is whole
                fullShown = roundToPaise(double(full) * days / m_baseDays);
                cutShown = roundToPaise(double(c.cut) * days / m_baseDays);
                net = roundHalfAway(double(full - c.cut) * days / m_baseDays);
            }
            v << fullShown << c.kind << cutShown << net;
            *netSum += net;
        }
        return v;
    }

    // Computes and queues one student's record. It refuses a class without a structure, then finds
    // the month's record among the loaded rows or numbers a new one after the latest. It computes
    // the heads, rechains the last three records, sets the late fine and queues the insert or
    // update. Changed chain rows are written through FeeLedger, receipts of an existing record are
    // rechained, and the session posting is queued.
    void write(const StudentRow &s, BatchData &data)
    {
        const auto fsIt = m_structures.constFind(s.classId);
        if (fsIt == m_structures.constEnd())
            throw Refusal(QStringLiteral("Fee Structure"), noStructureMessage(s.className));
        const auto concIt = data.concessions.constFind(s.stid);
        const StudentConcession *conc = concIt == data.concessions.constEnd() ? nullptr : &*concIt;

        // A copy is taken, so the edits below leave data.rows as it was loaded.
        QList<FeeChainRow> loaded = data.rows.value(s.stid);
        const qint64 maxSno = loaded.isEmpty() ? 0 : loaded.last().sno;
        int monthIdx = -1;
        // Rows are in serial order and the loop keeps the last match.
        for (int i = 0; i < loaded.size(); ++i) {
            if (loaded.at(i).month == m_monthText)
                monthIdx = i;
        }
        const bool isNew = monthIdx < 0;
        // A new record has no stationery amount to keep.
        const qint64 keptStatF = isNew ? 0 : data.monthStatF.value(s.stid);

        qint64 netSum = 0;
        const QVariantList headValues = heads(s, *fsIt, conc, keptStatF, &netSum);

        // the window: the student's last three records once this month's is in place
        QList<FeeChainRow> window;
        QList<FeeChainRow> alone; // this month's record when it is older than the window
        FeeChainRow month;
        if (isNew) {
            month.sno = maxSno + 1;
            month.month = m_monthText;
        } else {
            month = loaded.at(monthIdx);
        }
        month.session = m_session.CurSession;
        month.headSum = netSum;
        // The window is counted back from the latest serial, and a new record is itself the
        // latest. Example: records 5, 6 and 7 with a new record 8 give the window 6, 7, 8.
        const qint64 lastSno = isNew ? month.sno : maxSno;
        for (const FeeChainRow &r : loaded) {
            if (r.sno >= lastSno - 2 && r.month != m_monthText)
                window << r;
        }
        // An existing month record more than two serials below the latest is chained on its own,
        // outside the window.
        const bool inWindow = month.sno >= lastSno - 2;
        if (inWindow) {
            window << month;
            std::sort(window.begin(), window.end(),
                      [](const FeeChainRow &a, const FeeChainRow &b) { return a.sno < b.sno; });
        } else {
            alone << month;
        }
        QList<FeeChainRow> &chain = inWindow ? window : alone;
        // Finds this month's row in the chain by serial. The chain always holds it, since it was
        // added to the window or to alone above.
        const auto monthRow = [&]() -> FeeChainRow & {
            for (FeeChainRow &r : chain) {
                if (r.sno == month.sno)
                    return r;
            }
            return chain.first();
        };
        // Both lists are chained before the fine is known. The chain is run again after the fine
        // changes, so totals and balances carry it.
        chainFeeRows(window);
        chainFeeRows(alone);
        // without the fine this month a generation leaves no late fine, whatever it kept
        const bool setFine = isNew ? m_fineForNew : m_fineForExisting;
        // Example: prev 2000, threshold 1000 and 2 percent give a late fine of 40. A prev of 800
        // gives 0, and so does a month whose criteria have no fine.
        if (m_mode == Mode::Month && (setFine || !m_criteria.fine)) {
            FeeChainRow &m = monthRow();
            m.ltFine = (m_criteria.fine && m.prev > m_criteria.fineThreshold)
                           ? roundHalfAway(m_criteria.finePercent * double(m.prev) / 100.0)
                           : 0;
            chainFeeRows(chain);
        }
        FeeChainRow &m = monthRow();
        const bool hasConc = conc != nullptr;

        // Student.Conc is made to match whether a Concession row exists. The UPDATE runs only when
        // the two differ.
        if (hasConc != s.conc) {
            if (!m_studentConc)
                m_studentConc = std::make_unique<SqlQuery>(
                    m_db, QStringLiteral("UPDATE Student SET Conc = ? WHERE STID = ?"));
            m_studentConc->exec({hasConc ? 1 : 0, s.stid});
        }
        // The tail follows the Fine to Bal order shared by insertColumns and updateColumns.
        const QVariantList tail{m.fine, m.ltFine, m.disc, m.total, m.prev, m.gtotal, m.rec, m.bal};
        if (isNew) {
            QVariantList values;
            values.reserve(headValues.size() + tail.size() + 10);
            // Values follow insertColumns: the nine fixed columns, the heads, the tail, and
            // finally FRecpt as 0.
            values << s.stid << m.sno << m_today << m_monthText << m_month.month() << s.classId
                   << s.secId << m_session.CurSession << (hasConc ? 1 : 0);
            values << headValues << tail << 0;
            m_inserts.add(values);
        } else {
            QVariantList values;
            values.reserve(headValues.size() + tail.size() + 5);
            values << s.classId << m_session.CurSession << (hasConc ? 1 : 0);
            // Values follow updateColumns, then STID and SNO for the key of the update.
            values << headValues << tail << s.stid << m.sno;
            m_updates.add(values);
        }
        m.markStored();
        m_ledger.writeChanged(s.stid, window);
        m_ledger.writeChanged(s.stid, alone);

        // Only a record that already existed can have receipts. They are sorted and rechained
        // against the new grand total, and each receipt that chainReceipts reports is written
        // back.
        if (!isNew) {
            QList<ReceiptRow> &receipts = data.receipts[s.stid];
            sortReceipts(receipts);
            for (int i : chainReceipts(receipts, m.gtotal))
                m_ledger.updateReceipt(s.stid, receipts.at(i));
        }
        // Each student queues one session summary carrying the session, grand total, amount
        // received and balance.
        m_posts.add({s.stid, m_session.CurSession, m.gtotal, m.rec, m.bal});
    }

    // The records and summaries write() collected: on a server, one statement each for the
    // whole batch, since every statement is a round trip.
    void flush()
    {
        m_updates.flush();
        m_inserts.flush();
        m_posts.flush();
    }

    // Called after a failure, so that rows from the rolled-back attempt are not flushed later.
    void dropPending()
    {
        m_updates.clear();
        m_inserts.clear();
        m_posts.clear();
    }

    // This column order fixes the order in which write() builds its insert values.
    static QStringList insertColumns()
    {
        return QStringList{"STID",    "SNO",   "Dat",        "Mont", "MonthNo",
                           "ClassID", "SecID", "SchSession", "Conc"} +
               FeeHeads::monthFeeHeadColumns() +
               QStringList{"Fine",   "LtFine", "Disc", "Total", "Prev",
                           "GTotal", "Rec",    "Bal",  "FRecpt"};
    }

    static QStringList updateColumns()
    {
        return QStringList{"ClassID", "SchSession", "Conc"} + FeeHeads::monthFeeHeadColumns() +
               QStringList{"Fine", "LtFine", "Disc", "Total", "Prev", "GTotal", "Rec", "Bal"};
    }

    Database &m_db;
    const Session &m_session;
    Mode m_mode;
    Month m_month;
    QString m_monthText;
    // read once: the clock is read through the time zone file, a system call each time
    QDate m_today;
    FeeCriteria m_criteria;
    bool m_fineForNew;
    bool m_fineForExisting;
    FeeLedger m_ledger;
    int m_baseDays;
    RowWriter m_inserts;
    RowWriter m_updates;
    RowWriter m_posts;
    QHash<qint64, FeeStructure> m_structures;
    QHash<qint64, qint64> m_fares;
    std::unique_ptr<SqlQuery> m_concessions;
    std::unique_ptr<SqlQuery> m_rows;
    std::unique_ptr<SqlQuery> m_lockLatest;
    std::unique_ptr<SqlQuery> m_lockedRows;
    std::unique_ptr<SqlQuery> m_monthRows;
    std::unique_ptr<SqlQuery> m_receipts;
    std::unique_ptr<SqlQuery> m_studentConc;
};

QString infoValu2(Database &db, InfoRow row)
{
    return LookupValue(db, QStringLiteral("info"), QStringLiteral("Valu2"),
                       QStringLiteral("SNO = ?"), {infoSno(row)})
        .toString();
}

QString openMonthText(Database &db)
{
    return LookupValue(db, QStringLiteral("FeeMonthCrt"), QStringLiteral("Mont"),
                       QStringLiteral("Clos = 0"))
        .toString();
}

// Writes every month flag, the transport days (0 when transport is off), the fine switch and
// percent (0 when the fine is off), and the due date into the month's FeeMonthCrt row.
void saveCriteria(Database &db, const QString &month, const FeeCriteria &c)
{
    QStringList sets;
    QVariantList values;
    for (const MonthFlagInfo &f : kMonthFlags) {
        sets << QLatin1String(f.column) + QStringLiteral(" = ?");
        values << (c.on(f.flag) ? 1 : 0);
    }
    sets << QStringLiteral("TrDays = ?") << QStringLiteral("Fn = ?") << QStringLiteral("LtFine = ?")
         << QStringLiteral("DDate = ?");
    values << (c.on(MonthFlag::Transp) ? c.transportDays : 0) << (c.fine ? 1 : 0)
           << (c.fine ? c.finePercent : 0.0) << c.dueDate;
    db.exec(QStringLiteral("UPDATE FeeMonthCrt SET %1 WHERE Mont = ?")
                .arg(sets.join(QStringLiteral(", "))),
            values << month);
}

} // namespace

// True while the month's row exists with GenDone still 0. generateFees sets it to 1 only after a
// first generation whose result is ok.
bool firstGenerationUnfinished(Database &db, const Month &month)
{
    return CountRecords(db, QStringLiteral("FeeMonthCrt"),
                        QStringLiteral("Mont = ? AND GenDone = 0"), {month.toString()}) > 0;
}

// With no FeeMonthCrt row, offers the previous, current and next calendar month, with the current
// one selected. With the latest row open, only that month is offered; with it closed, only the
// month after.
MonthChoice feeMonthChoices(Database &db, const QDate &today)
{
    MonthChoice c;
    SqlQuery q(db, QStringLiteral("SELECT Mont, Clos FROM FeeMonthCrt ORDER BY SNO DESC LIMIT 1"));
    q.exec();
    if (!q.next()) {
        const Month now = Month::fromDate(today);
        c.items = {now.previous(), now, now.next()};
        c.selected = now;
        return c;
    }
    const Month last = Month::parse(q.value(0).toString());
    if (q.value(1).toInt() != 1) {
        c.items = {last};
        c.selected = last;
        c.monthOpen = true;
    } else {
        c.items = {last.next()};
        c.selected = last.next();
    }
    return c;
}

// Example: for the calendar-transport school code, February 2024 gives 29 days. Any other school,
// or an invalid month, uses 30.
int transportBaseDays(int schoolCode, const Month &month)
{
    return schoolCode == SchoolCodes::CalendarTransportMonth && month.isValid() ? month.dayCount()
                                                                                : 30;
}

// Defaults come from info and the calendar, and a stored month row overrides flags, days, fine and
// due date. A stored TrDays of 0 or less becomes 30, not the calendar base. A stored row with no
// valid due date falls back to the 10th of today's month, not of the fee month.
FeeCriteria loadFeeCriteria(Database &db, const Session &session, const Month &month)
{
    FeeCriteria c;
    c.fineThreshold = infoValu2(db, InfoRow::FineThreshold).toLongLong();
    c.finePercent = infoValu2(db, InfoRow::LateFeeFine).toDouble();
    c.transportDays = transportBaseDays(session.SchoolCode, month);
    c.dueDate = month.isValid() ? month.day(10) : QDate();
    QStringList cols;
    for (const MonthFlagInfo &f : kMonthFlags)
        cols << QLatin1String(f.column);
    SqlQuery q(
        db, QStringLiteral("SELECT %1, TrDays, Fn, LtFine, DDate FROM FeeMonthCrt WHERE Mont = ?")
                .arg(cols.join(QStringLiteral(", "))));
    q.exec({month.toString()});
    if (!q.next())
        return c;
    for (const MonthFlagInfo &f : kMonthFlags)
        c.set(f.flag, q.value(QLatin1String(f.column)).toInt() != 0);
    const int days = q.value(QStringLiteral("TrDays")).toInt();
    c.transportDays = days > 0 ? days : 30;
    c.fine = q.value(QStringLiteral("Fn")).toInt() != 0;
    c.finePercent = q.value(QStringLiteral("LtFine")).toDouble();
    const QDate due = q.value(QStringLiteral("DDate")).toDate();
    c.dueDate = due.isValid() ? due : QDate(session.today().year(), session.today().month(), 10);
    return c;
}

// Checks the request, the month choice and the criteria ranges, decides between a first generation
// and a re-generation, and requires students on roll. It then saves info and the month row in one
// transaction, generates in batches, and builds a result message that counts generated and failed
// students.
GenerationResult generateFees(Database &db, Session &session, const GenerationRequest &req)
{
    GenerationResult result;
    result.month = req.month;
    const QString monthText = req.month.toString();
    if (!req.month.isValid())
        throw Refusal(QStringLiteral("Fee"), QStringLiteral("Choose the month to generate."));
    if (session.CurSession.isEmpty())
        throw Refusal(QStringLiteral("Fee"), QStringLiteral("There is no active school session."));
    // A class-and-section run needs both IDs; one given without the other is refused.
    const bool oneSection = req.classId != 0 || req.secId != 0;
    if (oneSection && (req.classId == 0 || req.secId == 0))
        throw Refusal(QStringLiteral("Fee"), QStringLiteral("Choose a class and a section."));

    const MonthChoice choice = feeMonthChoices(db, session.today());
    // Only a month that feeMonthChoices offers can be generated. Example: with Jan open, asking
    // for Feb is refused with a message to close Jan first.
    if (!choice.items.contains(req.month)) {
        QStringList names;
        for (const Month &m : choice.items)
            names << m.toString();
        throw Refusal(QStringLiteral("Fee"),
                      choice.monthOpen
                          ? QStringLiteral("The month %1 is open; close it before generating %2.")
                                .arg(choice.selected.toString(), monthText)
                          : QStringLiteral("Fee can be generated for %1 only, not for %2.")
                                .arg(names.join(QStringLiteral(", ")), monthText));
    }
    const FeeCriteria &c = req.criteria;
    if (!isPercentInRange(c.finePercent))
        throw Refusal(QStringLiteral("Fee"),
                      QStringLiteral("The fine on the previous balance is a percentage of 0 to "
                                     "100, not %1.")
                          .arg(c.finePercent));
    if (!isMoneyInRange(c.fineThreshold))
        throw Refusal(QStringLiteral("Fee"),
                      QStringLiteral("The balance above which the fine applies must be %1, not %2.")
                          .arg(moneyRangeText())
                          .arg(c.fineThreshold));
    if (c.transportDays < 0 || c.transportDays > 31)
        throw Refusal(
            QStringLiteral("Fee"),
            QStringLiteral("Transport is charged for 0 to 31 days, not %1.").arg(c.transportDays));

    // A first generation that did not finish (stopped, students failed, the program ended)
    // is continued as a first generation, not taken for a re-generation.
    result.resumed = choice.monthOpen && firstGenerationUnfinished(db, req.month);
    result.firstGeneration = !choice.monthOpen || result.resumed;
    // A first generation has to cover everyone, so a class-and-section run is refused until the
    // month's first run has finished.
    if (oneSection && result.firstGeneration)
        throw Refusal(
            QStringLiteral("Fee"),
            QStringLiteral("Generate the month for all students first; a class and section can be "
                           "re-generated while the month is open."));
    // The run is refused when no student is on roll in the current session.
    if (db.scalar(
              QStringLiteral("SELECT COUNT(*) FROM Student INNER JOIN Classes ON Student.ClassID = "
                             "Classes.ClassID WHERE Student.ACT = 1 AND Student.SchSession = ?"),
              {session.CurSession})
            .toLongLong() == 0)
        throw Refusal(
            QStringLiteral("Fee Structure ?"),
            QStringLiteral(
                "There is No Student present in the current session : %1. Cannot Proceed.")
                .arg(session.CurSession));

    // Classes with no structure are only warnings here. Their students are refused one by one in
    // write().
    for (const QString &name : FeeStructures::classesWithout(db, session.CurSession))
        result.warnings << noStructureMessage(name);

    {
        Transaction tx(db);
        // The fine threshold is saved on every run. The percent and the month criteria are saved
        // only by a whole-month run.
        db.exec(QStringLiteral("UPDATE info SET Valu2 = ? WHERE SNO = ?"),
                {QString::number(req.criteria.fineThreshold), infoSno(InfoRow::FineThreshold)});
        if (!oneSection)
            db.exec(QStringLiteral("UPDATE info SET Valu2 = ? WHERE SNO = ?"),
                    {QString::number(req.criteria.finePercent), infoSno(InfoRow::LateFeeFine)});
        // the serial lock first, so that two computers opening the month at once add one row
        const qint64 sno = NextSerial(tx, QStringLiteral("FeeMonthCrt"), QStringLiteral("SNO"));
        // The month row is inserted only once, so a re-generation reuses it and leaves the serial
        // taken above unused.
        if (CountRecords(db, QStringLiteral("FeeMonthCrt"), QStringLiteral("Mont = ?"),
                         {monthText}) == 0)
            db.exec(QStringLiteral("INSERT INTO FeeMonthCrt (SNO, Mont, Yr, MonthNo, Clos, "
                                   "GenDone) VALUES (?, ?, ?, ?, 0, 0)"),
                    {sno, monthText, req.month.year(), req.month.month()});
        if (!oneSection)
            saveCriteria(db, monthText, req.criteria);
        tx.commit();
    }
    // The session's open month is set before the batches run.
    session.CurFeeMonth = monthText;

    const QList<StudentRow> students =
        oneSection ? loadStudents(db, QStringLiteral(" AND s.ClassID = ? AND s.SecID = ?"),
                                  {req.classId, req.secId})
                   : loadStudents(db, QString(), {});
    result.students = int(students.size());
    // A first generation always sets the fine on records it creates. Records that already exist
    // get it only when the request asks.
    Generator gen(db, session, Mode::Month, req.month, req.criteria,
                  result.firstGeneration || req.updateFineOnRegeneration,
                  req.updateFineOnRegeneration);
    // A batch size below 1 is treated as 1.
    const int batchSize = qMax(1, req.batchSize);
    for (qsizetype i = 0; i < students.size(); i += batchSize) {
        gen.run(students.mid(i, batchSize), result);
        const int done = int(qMin<qsizetype>(i + batchSize, students.size()));
        // progress returns false to stop, but a stop after the last batch does not count as a
        // cancel. Example: 250 students in batches of 100 report 100, 200 and 250.
        if (req.progress && !req.progress(done, result.students) && done < result.students) {
            result.cancelled = true;
            break;
        }
    }

    // GenDone is set only when the result is ok, so an unfinished first run is continued as a
    // first generation next time.
    if (result.firstGeneration && result.ok())
        db.exec(QStringLiteral("UPDATE FeeMonthCrt SET GenDone = 1 WHERE Mont = ?"), {monthText});

    // The session's due date comes from whichever month is open. It stays as it was when that
    // month has no valid date.
    const QDate due = LookupValue(db, QStringLiteral("FeeMonthCrt"), QStringLiteral("DDate"),
                                  QStringLiteral("Clos = 0"))
                          .toDate();
    if (due.isValid())
        session.FeeDueDate = due;
    if (result.ok()) {
        result.message = QStringLiteral("Fee for the month :%1 generated").arg(monthText);
    } else {
        result.message = QStringLiteral("Fee for the month :%1: %2 of %3 records generated")
                             .arg(monthText)
                             .arg(result.generated)
                             .arg(result.students);
        if (!result.failed.isEmpty())
            result.message += QStringLiteral(", %1 failed:\n%2")
                                  .arg(result.failed.size())
                                  .arg(result.failed.join(QLatin1Char('\n')));
        if (result.cancelled)
            result.message += QStringLiteral("; stopped before the rest.");
        if (result.firstGeneration)
            result.message += QStringLiteral("\nGenerate the month again to finish its first "
                                             "generation.");
    }
    if (result.resumed)
        result.message.prepend(
            QStringLiteral("The first generation of %1 had not finished; it was continued as a "
                           "first generation for the students it had not reached.\n")
                .arg(monthText));
    return result;
}

// Returns false without writing when the session has no valid fee month. Otherwise it refuses a
// student not on roll or a class with no structure, and turns the first failure into a Refusal
// with its message.
bool GenerateMonthFeeForStudent(Database &db, Session &session, qint64 stid)
{
    const Month month = Month::parse(session.CurFeeMonth);
    if (!month.isValid())
        return false;
    const QList<StudentRow> students = loadStudents(db, QStringLiteral(" AND s.STID = ?"), {stid});
    if (students.isEmpty())
        throw Refusal(QStringLiteral("Student"),
                      QStringLiteral("The student is not on roll. Can not save."));
    if (!FeeStructures::load(db, students.first().classId, session.CurSession))
        throw Refusal(
            QStringLiteral("Fee Structure"),
            QStringLiteral("Class : %1 does not have fee structure. plz define it and then try.")
                .arg(students.first().className));
    // The stored criteria are loaded first, then the flags are read again, overriding the
    // any-nonzero test that loadFeeCriteria uses.
    FeeCriteria criteria = loadFeeCriteria(db, session, month);
    // the stored flags count only when exactly 1
    QStringList cols;
    for (const MonthFlagInfo &f : kMonthFlags)
        cols << QLatin1String(f.column);
    SqlQuery q(db, QStringLiteral("SELECT %1 FROM FeeMonthCrt WHERE Mont = ?")
                       .arg(cols.join(QStringLiteral(", "))));
    q.exec({month.toString()});
    if (q.next()) {
        for (const MonthFlagInfo &f : kMonthFlags)
            criteria.set(f.flag, q.value(QLatin1String(f.column)).toInt() == 1);
    }
    // Both fine switches are off, and Single mode skips the fine step anyway, so each record keeps
    // its late fine.
    Generator gen(db, session, Mode::Single, month, criteria, false, false);
    GenerationResult result;
    gen.run(students, result);
    if (!result.failed.isEmpty())
        throw Refusal(QStringLiteral("Fee"), result.failed.first());
    return true;
}

// Closes the open month and clears NewStd for students on roll in one transaction, then clears the
// session's month and returns the month that was closed. With no open month it refuses before
// writing anything.
Month closeActiveMonth(Database &db, Session &session)
{
    Transaction tx(db);
    const QString open = openMonthText(db);
    if (open.isEmpty())
        throw Refusal(QStringLiteral("Close Month"),
                      QStringLiteral("There is no open fee month to close."));
    db.exec(QStringLiteral("UPDATE FeeMonthCrt SET Clos = 1 WHERE Mont = ?"), {open});
    db.exec(QStringLiteral("UPDATE Student SET NewStd = 0 WHERE ACT = 1"));
    tx.commit();
    session.CurFeeMonth.clear();
    return Month::parse(open);
}

void RecalcFee(Database &db, qint64 stid)
{
    Transaction tx(db);
    FeeLedger(db).recalc(stid);
    tx.commit();
}

void RecomputeStudentFees(Database &db, qint64 stid)
{
    RecalcFee(db, stid);
}

// Posts one session summary per MonthFee row of the open month. A row with no session is posted
// under the current one.
void PostSessionFee(Database &db, const Session &session, qint64 stid)
{
    Transaction tx(db);
    FeeLedger ledger(db);
    SqlQuery q(
        db, QStringLiteral(
                "SELECT GTotal, Rec, Bal, SchSession FROM MonthFee WHERE STID = ? AND Mont = ?"));
    q.exec({stid, session.CurFeeMonth});
    while (q.next()) {
        const QString s = q.value(3).toString();
        ledger.postSessionFee(stid, s.isEmpty() ? session.CurSession : s,
                              Month::parse(session.CurFeeMonth), moneyOrZero(q.value(0)),
                              moneyOrZero(q.value(1)), moneyOrZero(q.value(2)));
    }
    tx.commit();
}

// Rechains the student's receipts for the open month against the GTotal of that month's record.
void RechainReceipts(Database &db, const Session &session, qint64 stid)
{
    Transaction tx(db);
    const qint64 g = moneyOrZero(
        LookupValue(db, QStringLiteral("MonthFee"), QStringLiteral("GTotal"),
                    QStringLiteral("STID = ? AND Mont = ?"), {stid, session.CurFeeMonth}));
    FeeLedger(db).rechain(stid, session.CurFeeMonth, g);
    tx.commit();
}
