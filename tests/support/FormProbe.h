#pragma once

#include <QString>
#include <QWidget>

// A form's control by its object name; a test cannot go on without it.
template<typename T> T *child(QWidget &form, const char *name)
{
    T *w = form.findChild<T *>(QString::fromLatin1(name));
    if (!w)
        qFatal("no child %s", name);
    return w;
}
