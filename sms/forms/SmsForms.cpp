/*
 * Registers the API settings form under "frmAPICon" and decides how a message result is shown.
 */
#include "SmsForms.h"

#include "ApiConForm.h"
#include "core/gui/FormRegistry.h"
#include "core/gui/Messages.h"
#include "sms/SmsSender.h"

void registerSmsForms(FormRegistry &registry)
{
    registry.add(QStringLiteral("frmAPICon"),
                 [](AppContext &context) -> ChildForm * { return new ApiConForm(context); });
}

void showSmsProblem(Messages &messages, QWidget *parent, const SmsResult &result)
{
    if (result.ok() || result.status == SmsResult::Status::Off)
        return;
    // Missing settings and bad numbers are warnings; every other failure status is shown as an
    // error.
    if (result.status == SmsResult::Status::NotConfigured ||
        result.status == SmsResult::Status::InvalidNumber)
        messages.warning(parent, result.title, result.message);
    else
        messages.error(parent, result.title, result.message);
}
