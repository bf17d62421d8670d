#pragma once

#include "JobContext.h"
#include "JobOutcome.h"

#include <QVariant>

#include <atomic>
#include <functional>

class Session;

using JobWork = std::function<QVariant(JobContext &job)>;

// Runs work in the calling thread on a new connection to the database of values, with a
// copy of values bound to it, and catches what work throws. Afterwards values holds what the
// job left in its session (a month it opened, say). Nothing else may use values meanwhile;
// its own connection is never touched here.
JobOutcome runJob(Session &values, const JobWork &work, const std::atomic_bool &cancel,
                  JobContext::ProgressSink sink);
