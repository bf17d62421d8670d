#include "StudentTabRegistry.h"

#include "StudentTab.h"

void StudentTabRegistry::add(Factory factory)
{
    m_groups.append([factory = std::move(factory)](AppContext &context, QWidget *parent) {
        QList<StudentTab *> tabs;
        if (StudentTab *tab = factory(context, parent))
            tabs << tab;
        return tabs;
    });
}

void StudentTabRegistry::addGroup(GroupFactory factory)
{
    m_groups.append(std::move(factory));
}
