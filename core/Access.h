#pragma once

#include "RightsSection.h"

#include <QList>
#include <QString>

#include <optional>

class Database;
class Session;

// Who may do what. Every menu item, toolbar button, dashboard button and form command
// asks here, so a rule is stated once and tested without a window.
namespace Access {

enum class Right { Save, Edit, Delete, View };

struct Need
{
    RightsSection section;
    Right right;
};

// The rights a command needs (all of them) and what to say when one is missing.
struct Rule
{
    QList<Need> needs;
    QString message;
};

inline const QString NoViewSection =
    QStringLiteral("You do not have the rights to view this Section.");
inline const QString NoViewForm = QStringLiteral("You do not have the rights to view this form.");
inline const QString NoSave = QStringLiteral("You do not have the rights to Save in this Section.");
inline const QString NoEdit = QStringLiteral("You do not have the rights to edit in this Section.");
inline const QString NoDelete =
    QStringLiteral("You do not have the rights to Delete from this Section.");
inline const QString Title = QStringLiteral("User Rights");

bool has(const Session &session, RightsSection section, Right right);
// The refusal message, or nothing when every need is met.
std::optional<QString> refusal(const Session &session, const Rule &rule);

// Shorthands for the usual rules.
Rule view(RightsSection section, const QString &message = NoViewSection);
Rule all(QList<Need> needs, const QString &message = NoViewSection);

// Student work needs classes and sections first.
enum class SetupGap { None, NoClass, NoSection };
SetupGap classSectionGap(Database &db);
inline const QString NoClassMessage =
    QStringLiteral("There is no class defined. Please add classes and sections.");
inline const QString NoSectionMessage =
    QStringLiteral("There is no section defined. Please add sections to classes.");

} // namespace Access
