/*
 * Keeps named form factories and builds forms from them; create runs the factory and names the new
 * form after its key when the factory left it unnamed.
 */
#include "FormRegistry.h"

#include "ChildForm.h"

void FormRegistry::add(const QString &name, Factory factory)
{
    // A second add under the same name replaces the first factory.
    m_factories.insert(name, std::move(factory));
}

ChildForm *FormRegistry::create(const QString &name, AppContext &context) const
{
    const auto it = m_factories.constFind(name);
    if (it == m_factories.constEnd())
        return nullptr;
    ChildForm *form = it.value()(context);
    if (form && form->objectName().isEmpty())
        form->setObjectName(name);
    return form;
}
