#pragma once

#include "AppContext.h"

#include <QHash>
#include <QString>

#include <functional>

class ChildForm;

// Every subsystem adds its forms here by name (its registerForms function), so the main
// window opens them without depending on the subsystems. A menu item whose form is not
// registered stays disabled.
class FormRegistry
{
public:
    using Factory = std::function<ChildForm *(AppContext &context)>;

    void add(const QString &name, Factory factory);
    bool has(const QString &name) const { return m_factories.contains(name); }
    ChildForm *create(const QString &name, AppContext &context) const;
    QStringList names() const { return m_factories.keys(); }

private:
    QHash<QString, Factory> m_factories;
};
