#pragma once

#include "students/forms/StudentTab.h"

#include <QList>

// The admission form's fee tabs (transport, concession, the first month's fee), sharing
// one state, for StudentTab::registerTabs.
QList<StudentTab *> makeAdmissionFeeTabs(AppContext &context, QWidget *parent);
