/*
 * Builds the transport, concession and first-month fee tabs around one AdmissionFeeState created
 * with the same parent, so all three tabs read and write that one state.
 */
#include "AdmissionFeeTabs.h"

#include "AdmissionFeeState.h"
#include "ConcessionTab.h"
#include "MonthFeeTab.h"
#include "TransportTab.h"

QList<StudentTab *> makeAdmissionFeeTabs(AppContext &context, QWidget *parent)
{
    auto *state = new AdmissionFeeState(parent);
    return {new TransportTab(context, *state, parent), new ConcessionTab(context, *state, parent),
            new MonthFeeTab(context, *state, parent)};
}
