/*
 * Closes a holder once; with the flag set first, repeated calls return at once.
 */
#include "platform/state/state_holder.h"

namespace siteshell::platform {

void StateHolderBase::close()
{
    if (_closed) {
        return;
    }
    _closed = true;
    Q_EMIT closed();
}

} // namespace siteshell::platform
