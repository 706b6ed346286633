// 4Ch terminate with return code.
#include <cstdlib>

#include "platform/dos_services.h"
#include "platform/host/console.h"
#include "platform/host/dos_files.h"
#include "platform/host/dos_streams.h"
#include "platform/host/machine_hooks.h"
#include "platform/host/presenter.h"

void dos_terminate(uint8_t status)
{
    vpc::pump();
    vpc::present_pending();
    // DOS closes the files still open and flushes what it holds.
    vpc::close_all_files();
    vpc::streams_finish();
    vpc::console_finish();
    vpc::displays_end_of_run();
    vpc::shut_down_everything();
    if (auto* o = vpc::observer()) o->terminating(status);
    vpc::end_process(status);
}
