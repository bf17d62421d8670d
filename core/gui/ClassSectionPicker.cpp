/*
 * Two linked combo boxes. The class list comes from one callback, and the section list comes from
 * another that is given the chosen class key. Choosing a class refills the sections and then emits
 * classChanged, and every refill of the sections emits sectionChanged once. setSource stores the
 * callbacks and calls refresh, which repopulates both lists and restores the earlier choice when
 * its keys are still present.
 */
#include "ClassSectionPicker.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {
void fill(QComboBox *box, const QList<ClassSectionPicker::Choice> &choices, bool allowAll)
{
    // Signals are blocked so that clear and each add fire no currentIndexChanged; the callers
    // decide what to emit once the list is complete.
    const QSignalBlocker quiet(box);
    box->clear();
    if (allowAll)
        box->addItem(QStringLiteral("All"), QVariant());
    for (const auto &c : choices)
        box->addItem(c.text, c.key);
    // The first item becomes current, which is "All" when allowed. An empty list leaves nothing
    // chosen.
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

int indexOfKey(const QComboBox *box, const QVariant &key)
{
    for (int i = 0; i < box->count(); ++i)
        if (!box->itemData(i).isNull() && box->itemData(i).toString() == key.toString())
            return i;
    return -1;
}
} // namespace

ClassSectionPicker::ClassSectionPicker(QWidget *parent)
    : QWidget(parent), m_class(new QComboBox(this)), m_section(new QComboBox(this))
{
    m_class->setObjectName(QStringLiteral("cmbClass"));
    m_section->setObjectName(QStringLiteral("cmbSection"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *classLabel = new QLabel(QStringLiteral("&Class"), this);
    classLabel->setBuddy(m_class);
    auto *sectionLabel = new QLabel(QStringLiteral("S&ection"), this);
    sectionLabel->setBuddy(m_section);
    layout->addWidget(classLabel);
    layout->addWidget(m_class, 1);
    layout->addWidget(sectionLabel);
    layout->addWidget(m_section, 1);
    setFocusProxy(m_class);

    connect(m_class, &QComboBox::currentIndexChanged, this, [this] {
        fillSections();
        Q_EMIT classChanged(classKey());
    });
    connect(m_section, &QComboBox::currentIndexChanged, this,
            [this] { Q_EMIT sectionChanged(sectionKey()); });
}

void ClassSectionPicker::setSource(ClassList classes, SectionList sections, bool allowAll)
{
    m_classes = std::move(classes);
    m_sections = std::move(sections);
    m_allowAll = allowAll;
    {
        // a new source starts from its first item
        const QSignalBlocker quiet(m_class);
        // With the class box emptied, refresh finds no old class and so restores nothing.
        m_class->clear();
    }
    refresh();
}

void ClassSectionPicker::refresh()
{
    const QVariant oldClass = classKey();
    const QVariant oldSection = sectionKey();
    fill(m_class, m_classes ? m_classes() : QList<Choice>{}, m_allowAll);
    fillSections();
    // select sets the class first, which refills the sections, so the old section is looked up in
    // the new list. If the old class is gone, the first items stay chosen.
    if (!oldClass.isNull())
        select(oldClass, oldSection);
}

void ClassSectionPicker::fillSections()
{
    const QVariant key = classKey();
    QList<Choice> sections;
    if (m_sections && !key.isNull())
        sections = m_sections(key);
    fill(m_section, sections, m_allowAll);
    Q_EMIT sectionChanged(sectionKey());
}

QVariant ClassSectionPicker::classKey() const
{
    return m_class->currentIndex() < 0 ? QVariant() : m_class->currentData();
}

QVariant ClassSectionPicker::sectionKey() const
{
    return m_section->currentIndex() < 0 ? QVariant() : m_section->currentData();
}

bool ClassSectionPicker::select(const QVariant &classKey, const QVariant &sectionKey)
{
    const int c = indexOfKey(m_class, classKey);
    if (c < 0)
        return false;
    m_class->setCurrentIndex(c); // refills the sections when the class changes
    if (sectionKey.isNull())
        return true;
    const int s = indexOfKey(m_section, sectionKey);
    if (s < 0)
        return false;
    m_section->setCurrentIndex(s);
    return true;
}
