/*
 * Measures benchmark costs on Linux. Wall time comes from QElapsedTimer and this process's
 * processor time from clock_gettime; optionally the user and system time of a local server
 * backend, read from /proc, is added. measure samples processor time before and after the work,
 * and time also prints one aligned line. Cost starts at 1e18, so the first keepBest takes the
 * measured values.
 */
#include "Timing.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <time.h>
#include <unistd.h>

namespace {

// A local server backend's user + system time; -1 when it cannot be read.
double backendCpuMs(qint64 pid)
{
    if (pid <= 0)
        return -1;
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = f.readAll();
    // A process name may contain spaces, so fields are counted from after the last ")"; the +2
    // skips ") ".
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    // fields 14 and 15 of the line, counted after the name
    return (fields.at(11).toDouble() + fields.at(12).toDouble()) * 1000.0 /
           double(sysconf(_SC_CLK_TCK));
}

} // namespace

double processorMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

QString ratioText(double a, double b)
{
    return QString::number(a / b, 'f', 2);
}

void Cost::keepBest(const Cost &c)
{
    wall = qMin(wall, c.wall);
    cpu = qMin(cpu, c.cpu);
}

void Cost::add(const Cost &c)
{
    wall += c.wall;
    cpu += c.cpu;
}

BenchClock::BenchClock(QTextStream &out, int labelWidth) : m_out(out), m_width(labelWidth)
{
}

bool BenchClock::watchBackend(qint64 pid)
{
    // An unreadable pid is stored as 0, which backendCpuMs rejects, so cpuNow then counts this
    // process only.
    m_backend = backendCpuMs(pid) < 0 ? 0 : pid;
    return m_backend != 0;
}

double BenchClock::cpuNow() const
{
    // qMax turns the -1 of a backend that has gone away into nothing added.
    return processorMs() + qMax(backendCpuMs(m_backend), 0.0);
}

Cost BenchClock::measure(const std::function<void()> &work) const
{
    QElapsedTimer t;
    const double cpu0 = cpuNow();
    t.start();
    work();
    return {t.nsecsElapsed() / 1e6, cpuNow() - cpu0};
}

Cost BenchClock::time(const QString &what, const std::function<void()> &work) const
{
    const Cost c = measure(work);
    show(what, c);
    return c;
}

void BenchClock::show(const QString &what, const Cost &c) const
{
    m_out << what.leftJustified(m_width) << QString::number(c.wall, 'f', 1).rightJustified(10)
          << " ms   (processor " << QString::number(c.cpu, 'f', 1) << " ms)\n";
    m_out.flush();
}
