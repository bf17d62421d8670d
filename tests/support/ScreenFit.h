#pragma once

#include <QLayout>
#include <QSize>
#include <QStringList>
#include <QTest>
#include <QWidget>

// The room a maximised child form has inside the main window on a 1024x768 screen: the
// window's title bar, menu bar, toolbar and status bar taken off. Forms must fit it without
// scrolling.
inline const QSize SmallWorkspace(1024 - 8, 768 - 150);

// Whether the form, laid out in the small workspace, shows each named command whole.
inline bool fitsSmallScreen(QWidget &form, const QStringList &commands)
{
    if (form.layout())
        form.layout()->activate();
    const QSize needed = form.minimumSizeHint().expandedTo(form.minimumSize());
    if (needed.width() > SmallWorkspace.width() || needed.height() > SmallWorkspace.height()) {
        qWarning("%s needs %dx%d", qPrintable(form.objectName()), needed.width(), needed.height());
        return false;
    }
    form.resize(SmallWorkspace);
    form.show();
    if (form.layout())
        form.layout()->activate();
    for (const QString &name : commands) {
        auto *command = form.findChild<QWidget *>(name);
        if (!command || !command->isVisible() ||
            !form.rect().contains(QRect(command->mapTo(&form, QPoint()), command->size()))) {
            qWarning("%s: %s is not on screen", qPrintable(form.objectName()), qPrintable(name));
            return false;
        }
    }
    return true;
}

inline bool fitsSmallScreen(QWidget &form, std::initializer_list<const char *> commands)
{
    QStringList names;
    for (const char *name : commands)
        names.append(QString::fromLatin1(name));
    return fitsSmallScreen(form, names);
}
