#include "StudentTab.h"

namespace {
QList<StudentTab::Factory> &factories()
{
    static QList<StudentTab::Factory> list;
    return list;
}
} // namespace

void StudentTab::registerTab(Factory factory)
{
    factories().append(std::move(factory));
}

const QList<StudentTab::Factory> &StudentTab::registered()
{
    return factories();
}

void StudentTab::clearRegistered()
{
    factories().clear();
}
