#pragma once

#include "StudentTab.h"

#include <memory>

class Database;
class Messages;

namespace Ui {
class SiblingTab;
}

// "Siblings" page of the admission form: the shown student's brothers and sisters. Add and
// Remove write at once; the record's own save writes nothing here.
class SiblingTab : public StudentTab
{
    Q_OBJECT
public:
    SiblingTab(AppContext &context, QWidget *parent);
    ~SiblingTab() override;

    QString title() const override;
    void load(const StudentRecord &record) override;
    void clear() override;
    void save(Transaction &tx, const StudentRecord &saved, bool admitted) override;

    // The commands of the buttons; each checks its right again.
    void lookupTyped(); // Enter in "St. Id:"
    void add();
    void remove();
    void report();
    void clearTyped();

    // The group the grid shows; 0 when none.
    qint64 shownGroup() const { return m_group; }

private:
    Database &db() const;
    Messages &messages() const;
    void showGroup(qint64 group);
    void showCaption(const QString &name, const QString &father, const QString &gender,
                     const QString &classSection, const QString &dob, const QString &cnic);
    void applyRights();
    void refuse(const Refusal &refusal);
    void failed(const QString &title, const std::exception &e);

    AppContext &m_context;
    qint64 m_stid = 0; // the admission form's student; 0 when none
    qint64 m_group = 0;
    std::unique_ptr<Ui::SiblingTab> m_ui;
};
