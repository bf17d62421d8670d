#pragma once

#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

// A form's control by its object name; a test cannot go on without it.
template<typename T> T *child(QWidget &form, const char *name)
{
    T *w = form.findChild<T *>(QString::fromLatin1(name));
    if (!w)
        qFatal("no child %s", name);
    return w;
}

// Replaces what the box holds with text, typed key by key, then presses Enter.
inline void typeThenEnter(QLineEdit *box, const QString &text)
{
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}
