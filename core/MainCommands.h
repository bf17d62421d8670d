#pragma once

#include "Access.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class Database;
class Session;

// The main window's commands as data: every menu item, toolbar button and dashboard button
// with the form it opens and the rights it needs. The window only renders these tables and
// carries out the decisions made here, so every rule is checked without a display.
namespace MainCommands {

// Commands the main window carries out itself instead of opening a form.
enum class Builtin {
    None,
    RecordSave,
    RecordPrevious,
    RecordNext,
    RecordClear,
    LogOff,
    Exit,
    Calculator,
    DatabaseUpdate,
    UpdateAll,
    CreateViews,
    MonthWiseFeeStatus,
    SiblingFeeReport,
    ClassStrength,
    SiblingGroups,
    BlankAdmissionForm,
    DownloadStudentImages,
    DownloadStaffImages,
    UploadImages,
    AboutSoftware,
    ServiceCentre,
    WebPage,
};

struct Menu
{
    QString title;
    QString objectName;
    bool hidden = false;
};

struct Item
{
    QString menu;    // title of its top menu
    QString submenu; // title of its submenu, or empty
    QString caption;
    QString objectName;
    QString shortcut; // portable text, e.g. "Ctrl+S"
    QString form;     // form name; empty for built-in commands and items without action
    QVariantMap args; // handed to the form's activate()
    std::optional<Access::Rule> rule;
    bool studentCommand = false; // View of 1, then the class and section checks
    bool adminPassword = false;  // asks for the administrator password first
    bool modal = false;
    bool hidden = false;
    int onlyForSchoolCode = 0; // visible only for this SchoolCode when not 0
    Builtin builtin = Builtin::None;
    bool separatorBefore = false;
};

// Top menus in order ("Main" ... the vendor menu "About").
const QList<Menu> &menus();
// Every item in menu order; submenu items follow their submenu's position.
const QList<Item> &items();
const Item *findItem(const QString &objectName);
// Object name of a submenu ("mnuIDCards" for "ID Cards").
QString submenuObjectName(const QString &title);

struct ToolButton
{
    QString key; // "M1", "M3", ...
    QString caption;
    QString form; // what it opens once the checks pass; empty for "Close"
    bool separatorBefore = false;
};
const QList<ToolButton> &toolbar();

struct DashButton
{
    QString key; // also the button's object name
    QString caption;
    QString form;
};
const QList<DashButton> &dashboardButtons();

// What a command does once rights and set-up are checked.
struct Decision
{
    enum class Kind {
        None,   // unknown key: nothing happens
        Open,   // open form with args
        Refuse, // show message and stop
        Setup,  // show message, then open form with args (the classes form)
        Run,    // carry out builtin
        Exit,   // end the program
    };
    enum class Icon { Error, Warning, Information };

    Kind kind = Kind::None;
    QString form;
    QVariantMap args;
    QString message;
    QString title;
    Icon icon = Icon::Error;
    Builtin builtin = Builtin::None;
};

inline const QString ClassesTitle = QStringLiteral("Classes");
inline const QString SectionsTitle = QStringLiteral("Sections");

// Toolbar click by key (M16 included though no button carries it).
Decision decideToolbar(Session &session, const QString &key);
// Dashboard button by key.
Decision decideDashboard(Session &session, const QString &key);
// "Adminssion", toolbar "Student", dashboard "Students": View of 1, then classes, sections.
Decision decideStudentCommand(Session &session);
// A menu item (the administrator password, when asked for, comes before this).
Decision decideItem(Session &session, const Item &item);

// Top menus and items switched on after a login. Without classes only "Main", "Database"
// and the vendor menu work, and a few "Main" items stay off.
struct LoginMenus
{
    QStringList enabledMenus;  // titles
    QStringList disabledItems; // object names of items and submenus
};
LoginMenus menusAfterLogin(bool hasClasses);

// Caption of the data location item: "Backup Data To: <folder>" or the invitation to set one.
QString backupItemCaption(Database &db);

} // namespace MainCommands
