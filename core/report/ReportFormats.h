#pragma once

#include <QString>

class ReportDocument;

// A whole HTML page of the report: header, column headings, groups, rows and footer (page
// footers need pages and are left out). Every value is HTML-escaped; the logo is embedded.
QString ReportToHtml(const ReportDocument &doc);
// The same page written as <folder>/<name>.html for a browser, its pictures beside it in
// <folder>/<name>_files/ (each distinct picture once). Characters a file name cannot hold
// are replaced in name. Returns the page's path; throws ReportError when a file cannot be
// written. The program's pages go to AppPaths::pagesFolder(), never the program's folder.
QString WriteReportHtml(const ReportDocument &doc, const QString &folder, const QString &name);

// Comma-separated values: one heading line (the detail columns' headings, preceded in a
// grouped report by the headings of the group header's fields), then one line per detail
// row with its group's values in front. A group without rows gives one line with empty
// detail cells. Values are formatted as printed, without prefixes; lines end with "\n".
QString ReportToCsv(const ReportDocument &doc);
// One CSV cell: quoted when it holds a comma, quote or line break; a text a spreadsheet
// would take for a formula (starting with = + - @, tab or return) gets a leading '.
QString csvField(const QString &value);

QString HtmlEscape(const QString &text);
