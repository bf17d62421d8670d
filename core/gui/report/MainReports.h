#pragma once

struct AppContext;
class QWidget;

// The reports the main window prints from its menus, each in a preview window. Rights are
// the caller's to test. Errors show "Error in Printing".
void printMonthWiseFeeStatus(AppContext &ctx, QWidget *parent);
void printSiblingFeeReport(AppContext &ctx, QWidget *parent);
void printClassStrength(AppContext &ctx, QWidget *parent);
void printSiblingGroups(AppContext &ctx, QWidget *parent);
void printBlankAdmissionForm(AppContext &ctx, QWidget *parent);
