#include "EnterNavigation.h"

#include "KeyFilters.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace EnterNavigation {

void install(QWidget *form)
{
    const auto widgets = form->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (w->property("enterNavigation").toBool())
            continue;
        // outside a dialog a button ignores Enter unless it is an auto-default one
        if (auto *button = qobject_cast<QPushButton *>(w)) {
            button->setAutoDefault(true);
            continue;
        }
        // an editable pick list's own line edit is reached through the list
        if (qobject_cast<QLineEdit *>(w) && qobject_cast<QComboBox *>(w->parentWidget()))
            continue;
        const bool field = qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) ||
                           qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QCheckBox *>(w) ||
                           qobject_cast<QRadioButton *>(w);
        if (!field)
            continue;
        w->setProperty("enterNavigation", true);
        EnterToTab(w);
        if (auto *box = qobject_cast<QComboBox *>(w); box && box->lineEdit())
            EnterToTab(box->lineEdit());
    }
}

} // namespace EnterNavigation
