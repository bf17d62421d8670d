/*
 * Feeds a ClassSectionPicker from two queries, the class list and the chosen class's section list,
 * and both go through choices(), which turns each result row into a keyed caption.
 */
#include "StudentPickers.h"

#include "students/StudentStore.h"

#include "core/db/SqlQuery.h"
#include "core/gui/ClassSectionPicker.h"

namespace StudentPickers {

namespace {
// Column 0 is the key and the caption is that key, six spaces, then column 1, so a row (3,
// "Three") shows as "3      Three". If the query throws partway, the rows read before the error
// are still returned.
QList<ClassSectionPicker::Choice> choices(Database &db, const QString &sql,
                                          const QVariantList &binds)
{
    QList<ClassSectionPicker::Choice> out;
    try {
        SqlQuery q(db, sql);
        q.exec(binds);
        while (q.next())
            out.append({q.value(0),
                        q.value(0).toString() + QStringLiteral("      ") + q.value(1).toString()});
    } catch (const std::exception &) {
        // an unreadable list shows empty; the form's save refuses a missing class
    }
    return out;
}
} // namespace

void useClassesAndSections(ClassSectionPicker *picker, Database &db, bool allowAll)
{
    picker->setSource([&db] { return choices(db, StudentStore::presentClassListSql(), {}); },
                      [&db](const QVariant &classKey) {
                          // The chosen class's key is the section query's only bound parameter.
                          return choices(db, StudentStore::sectionListSql(), {classKey});
                      },
                      allowAll);
}

} // namespace StudentPickers
