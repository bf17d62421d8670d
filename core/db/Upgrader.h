#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class Database;

// Routines of higher subsystems that the update chain calls; core does not link them.
struct UpgradeHooks
{
    // Adds the missing receipt-detail rows of fee months that show a received amount.
    std::function<void(Database &)> reconcileReceipts;
    // The same bounded to what can be missing (the open month), for the update at login;
    // the full repair stays with "Database Update" and schoolctl upgrade.
    std::function<void(Database &)> reconcileOpenMonth;
};

struct UpgradeReport
{
    int levelBefore = 0;
    int levelAfter = 0;
    QStringList stepsRun;     // letters, in order
    QStringList viewFailures; // "View: reason"
};

// Brings a database to the current shape with the numbered steps of schema/upgrade.steps.
// The level of the last completed step is kept in info row 25.
class Upgrader
{
public:
    static constexpr int CurrentLevel = 123;

    struct Step
    {
        QString letter;
        int level = 0; // 0 for the step that runs at every update
        QStringList actions;
    };

    static QList<Step> steps();
    static QList<Step> parse(const QString &text);

    // Whether a step ending at stepLevel (0: the every-time step) runs at this level.
    static bool stepRuns(int stepLevel, int levelRead);

    static int readLevel(Database &db);

    // The update that runs at every login and from "Database Update": the due steps, each
    // in its own transaction, then the views and the closing statements.
    // At login the receipt repair is the bounded one when the hooks have it, and the views
    // are recreated only when missing or made from other definitions.
    static UpgradeReport run(Database &db, const UpgradeHooks &hooks = {}, bool atLogin = false);
    // "Update All": level back to 0, then every step again. Existing rows are not changed.
    static UpgradeReport runAll(Database &db, const UpgradeHooks &hooks = {});

private:
    static void runAction(Database &db, const QString &action, const QString &where);
};
