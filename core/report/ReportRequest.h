#pragma once

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// What to print: a layout, the query whose rows fill its detail section, and how the header
// looks. sql is program text with '?' placeholders; binds are bound, never pasted in.
struct ReportRequest
{
    QString layout; // layouts/<layout>.layout
    QString sql;
    QVariantList binds;

    // Grouped layouts: each row of groupSql heads a group, and the detail rows whose
    // detailKey column equals the group row's groupKey column are printed under it, in the
    // detail query's order. Detail rows of no group are left out.
    QString groupSql;
    QVariantList groupBinds;
    QString groupKey;
    QString detailKey;

    bool logo = true;           // the institution's logo (info row 1) in the layout's image
    bool header = true;         // LbSC, LbAdr and LbPh show the institution; hidden otherwise
    bool upperCaseName = false; // LbSC upper-cased, as SetReportHeader fills it
    QVariantMap labels;         // texts of the layout's labels, by name
    // Pictures for the layout's `image ... picture=NAME` items (a photograph, a signature),
    // by NAME; an item whose picture is missing or empty prints nothing.
    QHash<QString, QByteArray> pictures;
    QDate printedOn; // {date} in labels; today when not set

    // Headings of the layout's fields set at run time, by field name.
    QHash<QString, QString> headings;
    // Run-time column sets: a field with set=NAME prints once per column of the set
    // (days 1 to 31, the subjects of a class), sharing the field's width.
    struct Column
    {
        QString heading;
        QString column;
    };
    QHash<QString, QList<Column>> columnSets;
    // The child query of each `subreport NAME` item, run once per detail row with the
    // row's bindColumns bound in order.
    struct SubQuery
    {
        QString sql;
        QStringList bindColumns;
    };
    QHash<QString, SubQuery> subQueries;
};
