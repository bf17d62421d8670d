#pragma once

#include <QList>
#include <QVariant>
#include <QWidget>

#include <functional>

class QComboBox;

// A class list and the section list of the chosen class. Core knows no table: the subsystem
// that owns classes gives the two lists (students/forms: StudentPickers).
class ClassSectionPicker : public QWidget
{
    Q_OBJECT
public:
    struct Choice
    {
        QVariant key;
        QString text;
    };
    using ClassList = std::function<QList<Choice>()>;
    using SectionList = std::function<QList<Choice>(const QVariant &classKey)>;

    explicit ClassSectionPicker(QWidget *parent = nullptr);

    // Sets where the lists come from and fills them. With allowAll each list starts with an
    // "All" item whose key is null.
    void setSource(ClassList classes, SectionList sections, bool allowAll = false);
    // Refills both lists from the source, keeping the chosen class and section when they
    // are still there.
    void refresh();

    QComboBox *classBox() const { return m_class; }
    QComboBox *sectionBox() const { return m_section; }

    // Null when nothing or "All" is chosen.
    QVariant classKey() const;
    QVariant sectionKey() const;
    // False when a key is not in its list.
    bool select(const QVariant &classKey, const QVariant &sectionKey = {});

Q_SIGNALS:
    void classChanged(const QVariant &classKey);
    void sectionChanged(const QVariant &sectionKey);

private:
    void fillSections();

    QComboBox *m_class;
    QComboBox *m_section;
    ClassList m_classes;
    SectionList m_sections;
    bool m_allowAll = false;
};
