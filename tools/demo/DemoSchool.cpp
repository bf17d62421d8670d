/*
 * Builds a complete demo school in an empty database under its active session. It first adds
 * classes, sections and fees, then routes and vehicles. Next come families of students with
 * concessions and sibling links, and a few parental instructions and complaints. Staff, staff
 * ledgers and, when requested, examinations come from the other demo fillers. A negative student
 * count, a database that already has classes, or one with no active session is refused before
 * anything is written. All writes share one Transaction committed after every filler returns, and
 * one generator seeded from the options drives each random choice in a fixed order.
 */
#include "DemoSchool.h"
#include "DemoExams.h"
#include "DemoStaff.h"
#include "DemoStaffLedgers.h"

#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"
#include "core/db/Transaction.h"

#include <QRandomGenerator>
#include <QStringList>

#include <stdexcept>

namespace {
// kBoys and kGirls both hold 20 names, which the student loop relies on when it indexes either
// list with kBoys.size().
const QStringList kBoys = {"Ahmed", "Ali",   "Hassan", "Usman",  "Bilal",  "Hamza",  "Zain",
                           "Saad",  "Omar",  "Fahad",  "Imran",  "Kashif", "Naveed", "Rizwan",
                           "Tariq", "Waqas", "Yasir",  "Junaid", "Faisal", "Adeel"};
const QStringList kGirls = {"Ayesha", "Fatima",  "Zainab", "Maryam", "Hira",    "Sana",  "Amna",
                            "Iqra",   "Mahnoor", "Noor",   "Rabia",  "Saba",    "Sidra", "Urooj",
                            "Areeba", "Bushra",  "Kinza",  "Laiba",  "Mehwish", "Nimra"};
const QStringList kFamily = {"Khan",     "Malik",  "Qureshi", "Siddiqui", "Butt",
                             "Chaudhry", "Sheikh", "Raza",    "Hussain",  "Iqbal",
                             "Javed",    "Aslam",  "Abbasi",  "Baig",     "Mirza",
                             "Shah",     "Awan",   "Rana",    "Bhatti",   "Anwar"};
const QStringList kFathers = {"Muhammad Akram", "Abdul Rehman",  "Ghulam Rasool",  "Nasir Mehmood",
                              "Shahid Iqbal",   "Zahid Hussain", "Khalid Mehmood", "Arshad Ali",
                              "Tahir Abbas",    "Sajid Mehmood", "Asif Ali",       "Pervaiz Akhtar",
                              "Mushtaq Ahmed",  "Rashid Latif",  "Javed Iqbal",    "Amjad Ali"};
const QStringList kStreets = {"Street 4, Gulberg", "House 12, Model Town", "Mohallah Islamabad",
                              "Canal View",        "Satellite Town",       "Main Bazar",
                              "Railway Road",      "College Road",         "Civil Lines",
                              "Peoples Colony"};
// Class names by ClassID minus one; the same text fills the fee row's Classes column and the
// student's AdmClass.
const QStringList kClassNames = {"Play Group", "Nursery", "Prep", "One", "Two",
                                 "Three",      "Four",    "Five", "Six", "Seven"};

// A mobile number: "03", one digit from 0 to 4, then a number from 1000000 to 99999998 zero-padded
// to eight digits, so draws of 2 and 1234567 give 03201234567.
QString cell(QRandomGenerator &rng)
{
    return QStringLiteral("03%1%2")
        .arg(rng.bounded(0, 5))
        .arg(rng.bounded(1000000, 99999999), 8, 10, QLatin1Char('0'));
}
} // namespace

DemoResult fillDemoSchool(Database &db, const DemoOptions &opt)
{
    if (opt.students < 0)
        throw std::runtime_error("the number of students cannot be negative");
    // Class, section, fee, route and vehicle IDs are fixed from 1, so the filler requires a
    // database with no classes.
    if (CountRecords(db, QStringLiteral("Classes"), QString()) > 0)
        throw std::runtime_error("this database already has classes; the demo school needs an "
                                 "empty one");
    // The active session is the SchSession of the Sessions row with Act = 1; an empty string is
    // taken to mean there is none.
    const QString session = LookupValue(db, QStringLiteral("Sessions"),
                                        QStringLiteral("SchSession"), QStringLiteral("Act = 1"))
                                .toString();
    if (session.isEmpty())
        throw std::runtime_error("the database has no active session");

    QRandomGenerator rng(opt.seed);
    DemoResult result;
    Transaction tx(db);

    // Middle Level (ELID 2) is inserted only if it is not there yet; classes 1 to 8 refer to ELID
    // 1, which this insert does not create.
    db.exec(
        QStringLiteral("INSERT INTO ELevels (ELID, LevelName) SELECT 2, 'Middle Level' WHERE NOT "
                       "EXISTS (SELECT 1 FROM ELevels WHERE ELID = 2)"));
    {
        SqlQuery cls(db,
                     QStringLiteral("INSERT INTO Classes (ClassID, Name, ELID) VALUES (?, ?, ?)"));
        SqlQuery sec(db,
                     QStringLiteral(
                         "INSERT INTO Sect (SecID, NAME, ClassID, SecGender) VALUES (?, ?, ?, ?)"));
        SqlQuery fee(
            db, QStringLiteral(
                    "INSERT INTO Fee (ID, ClassID, Classes, SchSession, TutionF, RegF, PromotF, "
                    "LateF, EventF, CompF, ExamF, SportF, HostelAdm, HostelFee, HostelProm, "
                    "OtherF, SecurityF, BISERegFee, StatF) "
                    "VALUES (?, ?, ?, ?, ?, 5000, 2000, 100, 300, ?, 500, 100, 3000, 4000, 1000, "
                    "0, 2000, 0, 250)"));
        // Each class c gets section A for boys with ID 2c-1, section B for girls with ID 2c, and a
        // fee row with tuition 1500 + 250c and a computer fee of 300 from class 4 on. Class 4
        // therefore has sections 7 and 8, tuition 2500 and a computer fee of 300.
        for (int c = 1; c <= 10; ++c) {
            cls.exec({c, kClassNames.at(c - 1), c <= 8 ? 1 : 2});
            sec.exec({2 * c - 1, QStringLiteral("A"), c, QStringLiteral("Boys")});
            sec.exec({2 * c, QStringLiteral("B"), c, QStringLiteral("Girls")});
            fee.exec({c, c, kClassNames.at(c - 1), session, 1500 + 250 * c, c >= 4 ? 300 : 0});
        }
    }
    db.exec(QStringLiteral("INSERT INTO TripFee (ID, Name, Fee) VALUES (1, 'City Route', 1500), "
                           "(2, 'Canal Route', 2000), (3, 'Cantt Route', 2500)"));
    {
        SqlQuery veh(
            db,
            QStringLiteral("INSERT INTO Transport (VID, VRegNo, VTYPe, DriverName, Contact, Rout) "
                           "VALUES (?, ?, ?, ?, ?, ?)"));
        SqlQuery time(db, QStringLiteral("INSERT INTO TranspTime (VID, StopName, DepTime, ArvTime) "
                                         "VALUES (?, ?, '6.30 AM', '2.00 PM')"));
        const QStringList stops = {"Chowk", "Canal Bridge", "Cantt Gate", "Bus Stand"};
        for (int v = 1; v <= 4; ++v) {
            // Four vehicles get registrations LEA-1037 to LEA-1148. Odd IDs are vans and even IDs
            // are buses. Drivers come from kFathers entries 1 to 4, and routes follow (v-1)%3+1,
            // giving 1, 2, 3, 1. Each vehicle gets one stop with fixed times.
            veh.exec({v, QStringLiteral("LEA-%1").arg(1000 + v * 37),
                      v % 2 ? QStringLiteral("Van") : QStringLiteral("Bus"), kFathers.at(v),
                      cell(rng), (v - 1) % 3 + 1});
            time.exec({v, stops.at(v - 1)});
        }
    }

    SqlQuery student(
        db,
        QStringLiteral(
            "INSERT INTO Student (STID, SNO, ACT, Name, FName, MName, Gender, DoB, DOA, Religion, "
            "Nationality, Address, Contact, CellNo, Guardian, GRDContact, CNIC, FormB, RegNo, "
            "FOccupation, FQual, MQual, LastSchool, LastClass, AdmClass, ClassID, SecID, "
            "SchSession, "
            "NewStd, Hostel, BusID, Conc, GID, SLCRec, Remarks, ADNo1, CNO, RollNo, isSchol, "
            "isOrph, "
            "IsTSon) VALUES (?, ?, 1, ?, ?, ' ', ?, ?, ?, 'Islam', 'Pakistani', ?, ?, ?, ?, ?, ?, "
            "'000', ?, ' ', ' ', ' ', ' ', ' ', ?, ?, ?, ?, 0, 0, ?, ?, 0, 1, 'Nill', ?, ?, ?, 0, "
            "0, 0)"));
    SqlQuery concession(
        db,
        QStringLiteral(
            "INSERT INTO Concession (STID, RegF, PromotF, TutionF, TransF, ExamF, CompF, EventF, "
            "HostelAdm, HostelFee, HostelProm, Misc, TReg, TProm, TTu, TTrans, TExam, TComp, "
            "TEvent, "
            "THostelAdm, THostelFee, THostelProm, TMisc, reason) VALUES (?, 0, 0, ?, 0, 0, 0, 0, "
            "0, 0, 0, "
            "0, 'Non', 'Non', ?, 'Non', 'Non', 'Non', 'Non', 'Non', 'Non', 'Non', 'Non', ?)"));
    SqlQuery sibling(db, QStringLiteral("INSERT INTO Sibling (STID, SBGID) VALUES (?, ?)"));

    // Dates are counted back from the year of opt.today, so the same seed and today give the same
    // dates.
    const int thisYear = opt.today.year();
    int nextGroup = 1;
    int stid = 0;
    while (stid < opt.students) {
        // a family of one to three children sharing a father, address and phone
        const int children =
            qMin(opt.students - stid, rng.bounded(100) < 15 ? rng.bounded(2, 4) : 1);
        const QString family = kFamily.at(rng.bounded(kFamily.size()));
        const QString father =
            kFathers.at(rng.bounded(kFathers.size())) + QLatin1Char(' ') + family;
        const QString address = kStreets.at(rng.bounded(kStreets.size()));
        const QString phone = cell(rng);
        // Only families of two or more get a sibling group ID, numbered from 1.
        const int group = children > 1 ? nextGroup++ : 0;
        for (int k = 0; k < children; ++k) {
            ++stid;
            const bool boy = rng.bounded(2) == 0;
            const QString name =
                (boy ? kBoys : kGirls).at(rng.bounded(kBoys.size())) + QLatin1Char(' ') + family;
            const int classId = rng.bounded(1, 11);
            // Boys go to section 2c-1 (A, Boys) and girls to 2c (B, Girls), matching the sections
            // made above.
            const int secId = 2 * classId - (boy ? 1 : 0);
            // A child's age is three years plus the class ID, so a class 5 child is born eight
            // years before this year. Days stop at 28, which keeps every month valid.
            const QDate dob(thisYear - 3 - classId, rng.bounded(1, 13), rng.bounded(1, 29));
            // Admission is in April of this year or of up to four years earlier, and never further
            // back than the class ID allows: a class 1 child is always admitted this year.
            const QDate doa(thisYear - rng.bounded(0, qMin(classId, 5)), 4, rng.bounded(1, 29));
            // One student in five gets transport, with a BusID from 1 to 4, the vehicle IDs above.
            // Six in 100 get a concession.
            const int bus = rng.bounded(100) < 20 ? rng.bounded(1, 5) : 0;
            const bool conc = rng.bounded(100) < 6;
            // Values follow the placeholders in order. STID and SNO both take stid, and the phone
            // fills Contact, CellNo and GRDContact. The father is also the Guardian. RegNo, ADNo1,
            // CNO and RollNo all come from stid.
            student.exec({stid,
                          stid,
                          name,
                          father,
                          boy ? QStringLiteral("Male") : QStringLiteral("Female"),
                          dob,
                          doa,
                          address,
                          phone,
                          phone,
                          father,
                          phone,
                          QStringLiteral("35202-%1-%2")
                              .arg(rng.bounded(1000000, 9999999))
                              .arg(rng.bounded(1, 10)),
                          QString::number(stid),
                          kClassNames.at(classId - 1),
                          classId,
                          secId,
                          session,
                          bus,
                          conc ? 1 : 0,
                          QString::number(stid),
                          stid,
                          stid});
            if (bus)
                ++result.onTransport;
            // A concession is half or full tuition of the class, with even odds. A half concession
            // in class 3 is 1125 of 2250, recorded as Half for a staff child; a full one is
            // recorded as Full for an orphan.
            if (conc) {
                const bool half = rng.bounded(2) == 0;
                const int tuition = 1500 + 250 * classId;
                concession.exec({stid, half ? tuition / 2 : tuition,
                                 half ? QStringLiteral("Half") : QStringLiteral("Full"),
                                 half ? QStringLiteral("Staff child") : QStringLiteral("Orphan")});
                ++result.withConcession;
            }
            if (group) {
                sibling.exec({stid, group});
                ++result.inSiblingGroups;
            }
            // Progress is reported every 500 students and once more after the commit.
            if (opt.progress && stid % 500 == 0)
                opt.progress(stid, opt.students);
        }
    }

    // a few parental instructions and complaints, so that their forms and reports have rows
    static const QStringList kInstructions = {
        QStringLiteral("Picked up by his uncle on Fridays"),
        QStringLiteral("Asthma: keep the inhaler in the school bag"),
        QStringLiteral("No outdoor games until the arm heals"),
    };
    SqlQuery instruction(db, QStringLiteral("INSERT INTO ParentalInst (StID, SNO, Dat, PName, "
                                            "Relation, Detail) VALUES (?, 1, ?, 'Parent', "
                                            "'Father', ?)"));
    SqlQuery complaint(db, QStringLiteral("INSERT INTO Complaints (StID, CpID, Dated, CompBy, "
                                          "Details, ReferTo, ActionTaken, Resolved) VALUES (?, ?, "
                                          "?, 'Class teacher', 'Homework not done for a week', "
                                          "'Principal', 'Parents called', 'Resolved')"));
    int complaints = 0;
    // Every twentieth student from the first (1, 21, 41, ...) gets an instruction, with its text
    // cycling by (s/20)%3 and its date s%30 days back. Every fortieth (1, 41, 81, ...) also gets a
    // complaint, numbered from 1 and dated s%20 days back.
    for (int s = 1; s <= stid; s += 20) {
        instruction.exec(
            {s, opt.today.addDays(-(s % 30)), kInstructions.at((s / 20) % kInstructions.size())});
        if (s % 40 == 1)
            complaint.exec({s, ++complaints, opt.today.addDays(-(s % 20))});
    }
    // The other fillers run before tx.commit() and are given the same session and seed.
    if (opt.examinations)
        fillDemoExams(db, session, opt.seed);
    fillDemoStaff(db, opt.seed, opt.today);
    addDemoStaffLedgers(db, opt.today, opt.seed);
    tx.commit();
    // The count comes from stid, which by now equals opt.students.
    result.students = stid;
    if (opt.progress)
        opt.progress(stid, opt.students);
    return result;
}
