/*
 * Registers the demo staff: three categories, one designation for each kPosts entry, and
 * post.count employees under each designation, every one saved through StaffRecords with a monthly
 * pay. A Session with every section right, the user name "office" and the given today does the
 * entry. Employee IDs run from 1 in kPosts order, which gives 32 employees with the counts shown.
 * Any refusal aborts with std::runtime_error before the commit.
 */
#include "DemoStaff.h"

#include "payroll/StaffCategories.h"
#include "payroll/StaffRecords.h"

#include "core/Session.h"
#include "core/db/Database.h"
#include "core/db/Transaction.h"

#include <QRandomGenerator>
#include <QStringList>

#include <stdexcept>

namespace {

// A designation with its category ID, how many people hold it, its BPS scale, its starting pay,
// and the qualifications given to every holder.
struct Post
{
    int category;
    const char *designation;
    int count;
    int bps;
    int pay; // monthly pay at appointment; a few hundred more per year of service
    const char *academic;
    const char *professional;
};

// Designation IDs follow this order from 1.
const Post kPosts[] = {
    {2, "Principal", 1, 19, 85000, "M.A. Education", "M.Ed."},
    {2, "Vice Principal", 1, 18, 65000, "M.Sc. Mathematics", "M.Ed."},
    {2, "Accountant", 1, 14, 42000, "B.Com.", "Diploma in Accounts"},
    {2, "Admission Clerk", 2, 11, 28000, "B.A.", "Certificate in Computing"},
    {1, "Senior Teacher", 6, 17, 52000, "M.A. English", "B.Ed."},
    {1, "Teacher", 10, 16, 38000, "B.Sc.", "B.Ed."},
    {1, "Computer Instructor", 2, 16, 40000, "BS Computer Science", "Diploma in IT"},
    {1, "Montessori Teacher", 3, 14, 30000, "F.A.", "Montessori Diploma"},
    {3, "Driver", 2, 5, 22000, "Matric", "Driving Licence (HTV)"},
    {3, "Guard", 2, 4, 20000, "Middle", "Security Training"},
    {3, "Peon", 2, 2, 18000, "Matric", "None"},
};

// Names are handed out in turn by per-sex counters that wrap round, so each list is used in order
// before any name repeats.
const QStringList kMen = {"Muhammad Tariq", "Asad Mehmood",  "Kamran Ashraf", "Nadeem Abbas",
                          "Shahzad Akhtar", "Irfan Haider",  "Zubair Ahmed",  "Waseem Akram",
                          "Saleem Raza",    "Farooq Anwar",  "Naeem Ullah",   "Khurram Shahzad",
                          "Aamir Sohail",   "Rashid Minhas", "Babar Hayat",   "Sohail Tanvir"};
const QStringList kWomen = {"Shazia Parveen", "Nabila Yasmin",   "Farzana Kausar", "Rukhsana Bibi",
                            "Samina Akhtar",  "Tahira Naz",      "Asma Jabeen",    "Nusrat Fatima",
                            "Robina Kanwal",  "Shagufta Noreen", "Uzma Gillani",   "Huma Saleem",
                            "Saima Arif",     "Ambreen Zahid",   "Fouzia Rani",    "Ghazala Javed"};
const QStringList kFathers = {"Abdul Ghafoor",   "Muhammad Sharif", "Ghulam Haider",
                              "Allah Ditta",     "Noor Muhammad",   "Bashir Ahmed",
                              "Manzoor Hussain", "Fazal Din",       "Rafiq Ahmed",
                              "Sultan Mehmood",  "Aslam Pervaiz",   "Iqbal Hussain"};
const QStringList kAddresses = {"House 7, Street 3, Gulberg", "Mohallah Rehmanpura",
                                "Block C, Satellite Town",    "Near Jamia Masjid, Main Bazar",
                                "Canal Park Colony",          "Officers Colony, Civil Lines",
                                "Street 12, Model Town",      "Peoples Colony No. 2"};
const QStringList kRelations = {"Brother", "Father", "Husband", "Wife", "Son", "Sister"};

} // namespace

int fillDemoStaff(Database &db, quint32 seed, const QDate &today)
{
    QRandomGenerator rng(seed ^ 0x5eedu);
    Session office(db);
    office.CurRights.fill(SectionRights{true, true, true, true});
    office.CurUserName = QStringLiteral("office");
    office.setToday(today);

    // Turns a refusal into a std::runtime_error carrying its text; an empty Refused passes.
    const auto ok = [](const Refused &refusal) {
        if (refusal)
            throw std::runtime_error(refusal->text.toStdString());
    };

    Transaction tx(db);
    ok(StaffCategories::saveCategory(db, QStringLiteral("1"), QStringLiteral("Teaching Staff")));
    ok(StaffCategories::saveCategory(db, QStringLiteral("2"), QStringLiteral("Administration")));
    ok(StaffCategories::saveCategory(db, QStringLiteral("3"), QStringLiteral("Support Staff")));

    int eid = 0;
    int men = 0;
    int women = 0;
    int designation = 0;
    for (const Post &post : kPosts) {
        ++designation;
        ok(StaffCategories::saveDesignation(db, QString::number(designation),
                                            QString::fromLatin1(post.designation), post.category));
        for (int i = 0; i < post.count; ++i) {
            ++eid;
            // support staff are men here; teachers mostly women
            const bool female = post.category == 1   ? rng.bounded(100) < 70
                                : post.category == 2 ? rng.bounded(100) < 40
                                                     : false;
            StaffRecords::Employee e;
            e.gender = female ? QStringLiteral("Female") : QStringLiteral("Male");
            e.name = female ? kWomen.at(women++ % kWomen.size()) : kMen.at(men++ % kMen.size());
            e.fatherName = kFathers.at(rng.bounded(int(kFathers.size())));
            // Service is 1 to 15 years. Appointment is that many years plus up to 299 days before
            // today, and birth is 22 to 39 years plus up to 364 days before appointment.
            const int years = 1 + rng.bounded(15);
            e.doa = today.addYears(-years).addDays(-rng.bounded(300));
            e.dob = e.doa.addYears(-(22 + rng.bounded(18))).addDays(-rng.bounded(365));
            // The NIC's last digit is even (2 to 8) for women and odd (1 to 9) for men.
            e.nic = QStringLiteral("35202-%1-%2")
                        .arg(rng.bounded(1000000, 9999999))
                        .arg(female ? 2 * rng.bounded(1, 5) : 2 * rng.bounded(0, 5) + 1);
            e.phone = QStringLiteral("03%1%2")
                          .arg(rng.bounded(0, 5))
                          .arg(rng.bounded(10000000, 99999999));
            e.address = kAddresses.at(rng.bounded(int(kAddresses.size())));
            e.academic = QString::fromLatin1(post.academic);
            e.professional = QString::fromLatin1(post.professional);
            e.categoryId = post.category;
            e.designationId = designation;
            e.bps = post.bps;
            // MaritalStatuses entry 2 is picked 70 times in 100, and entry 0 otherwise.
            e.maritalStatus = StaffRecords::MaritalStatuses.at(rng.bounded(100) < 70 ? 2 : 0);
            e.smsTo = kFathers.at(rng.bounded(int(kFathers.size())));
            e.smsRelation = kRelations.at(rng.bounded(int(kRelations.size())));
            e.smsContact = QStringLiteral("03%1%2")
                               .arg(rng.bounded(0, 5))
                               .arg(rng.bounded(10000000, 99999999));
            // one teacher has left: the lists' "Show Active only" has someone to hide
            if (eid == 12) {
                // With the counts in kPosts, eid 12 is the first Teacher; it is saved inactive
                // with a leaving date three months back.
                e.active = false;
                e.leavingDate = today.addMonths(-3);
                e.remarks = QStringLiteral("Moved to another city");
            }
            // Only the refusal in the SaveResult is checked; std::nullopt goes in as the last
            // argument.
            const StaffRecords::SaveResult saved =
                StaffRecords::saveEmployee(office, QString::number(eid), e, std::nullopt);
            ok(saved.refusal);
            // Pay grows by 500 per year of service plus 0 to 900 in hundreds. A Teacher with 4
            // years and a draw of 3 gets 38000 + 2000 + 300 = 40300.
            const int pay = post.pay + 500 * years + 100 * rng.bounded(10);
            ok(StaffRecords::setMonthlyPay(office, eid, QString::number(pay)));
        }
    }
    tx.commit();
    // eid has been incremented once for each employee saved.
    return eid;
}
