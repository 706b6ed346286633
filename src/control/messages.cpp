#include "control/messages.h"

#include "base/memory_message.h"
#include "base/text.h"
#include "base/text_stream.h"
#include "platform/dos_services.h"

namespace {

const char usage_text[] =
    "Display must be on a IBM VGA(MCGA) or equivalent display.\r\n"
    "The file name to be written must be on the\r\n"
    "command line. The command line format is:\r\n"
    " <prog name> <picture name> <mode> <program loops> <Screen text>\r\n"
    "If mode is a, program will loop 12 times and end\r\n"
    "If loop number is not entered 12 are assumed\r\n"
    "On program exit env = ESC=2, K/B=1, Error=3, Loop cnt=0\r\n"
    "Version 6.0\r\n";

void write_quoted_name(const char* name)
{
    stream_write_text(standard_error, "\"");
    stream_write_text(standard_error, name);
    stream_write_text(standard_error, "\"");
}

}  // namespace

void show_usage()
{
    for (const char* p = usage_text; *p != 0; ++p) dos_console_out(*p);
}

void report_memory_too_small()
{
    stream_write_text(standard_output, memory_message);
    stream_write_text(standard_output, "\n");
}

void report_cannot_open(const char* name)
{
    stream_write_text(standard_error, "Can't open ");
    write_quoted_name(name);
    stream_write_text(standard_error, " for input\n");
}

void report_short_file(const char* name, int32_t bytes_held, int32_t bytes_needed)
{
    char held[12];
    char needed[12];
    stream_write_text(standard_error, "Picture file ");
    write_quoted_name(name);
    stream_write_text(standard_error, " is too short: it holds ");
    stream_write_text(standard_error, format_decimal(bytes_held, held));
    stream_write_text(standard_error, " of the ");
    stream_write_text(standard_error, format_decimal(bytes_needed, needed));
    stream_write_text(standard_error, " bytes of twelve frames\n");
}

void report_read_error(const char* name)
{
    stream_write_text(standard_error, "Can't read ");
    write_quoted_name(name);
    stream_write_text(standard_error, ": the picture file could not be read\n");
}
