#include "StudentTab.h"

namespace {
QList<StudentTab::GroupFactory> &factories()
{
    static QList<StudentTab::GroupFactory> list;
    return list;
}
} // namespace

void StudentTab::registerTab(Factory factory)
{
    factories().append([factory = std::move(factory)](AppContext &context, QWidget *parent) {
        QList<StudentTab *> tabs;
        if (StudentTab *tab = factory(context, parent))
            tabs << tab;
        return tabs;
    });
}

void StudentTab::registerTabs(GroupFactory factory)
{
    factories().append(std::move(factory));
}

const QList<StudentTab::GroupFactory> &StudentTab::registered()
{
    return factories();
}

void StudentTab::clearRegistered()
{
    factories().clear();
}
