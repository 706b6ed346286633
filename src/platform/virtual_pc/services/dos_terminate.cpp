// 4Ch terminate with return code.
#include <cstdlib>

#include "platform/dos_services.h"
#include "platform/virtual_pc/machine/console.h"
#include "platform/virtual_pc/machine/machine.h"
#include "platform/virtual_pc/machine/presenter.h"
#include "platform/virtual_pc/services/dos_files.h"
#include "platform/virtual_pc/services/dos_streams.h"

void dos_terminate(uint8_t status)
{
    virtual_pc::pump();
    virtual_pc::present_pending();
    // DOS closes the files still open and flushes what it holds.
    virtual_pc::close_all_files();
    virtual_pc::streams_finish();
    virtual_pc::console_finish();
    // A recording that failed fails the run, whatever the program's own
    // status: a script must not take a missing GIF for a made one.
    if (!virtual_pc::displays_end_of_run()) status = exit_error;
    virtual_pc::shut_down_everything();
    if (auto* o = virtual_pc::observer()) o->terminating(status);
    virtual_pc::end_process(status);
}
