#pragma once

#include <QList>

#include <functional>

class QWidget;
class StudentTab;
struct AppContext;

// The pages other subsystems add to the admission form's tab control. The program fills one
// at start-up and gives it to the form; the form creates one of each, in the order added.
class StudentTabRegistry
{
public:
    using Factory = std::function<StudentTab *(AppContext &context, QWidget *parent)>;
    // Tabs made together because they share state (the fee tabs).
    using GroupFactory = std::function<QList<StudentTab *>(AppContext &context, QWidget *parent)>;

    void add(Factory factory);
    void addGroup(GroupFactory factory);
    const QList<GroupFactory> &groups() const { return m_groups; }

private:
    QList<GroupFactory> m_groups;
};
