#pragma once

#include "StudentTab.h"

class Database;
class Messages;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// "Siblings" page of the admission form: the shown student's brothers and sisters. Add and
// Remove write at once; the record's own save writes nothing here.
class SiblingTab : public StudentTab
{
    Q_OBJECT
public:
    SiblingTab(AppContext &context, QWidget *parent);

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

    QLineEdit *m_siblingId = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_fatherName = nullptr;
    QLabel *m_gender = nullptr;
    QLabel *m_class = nullptr;
    QLabel *m_dob = nullptr;
    QLabel *m_cnic = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_remove = nullptr;
    QPushButton *m_report = nullptr;
    QTableView *m_grid = nullptr;
};
