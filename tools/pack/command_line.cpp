/*
 * Turns the arguments of plovent-pack into one command record, or throws a failure with
 * status_bad_input. A single pass sorts them into options and operands, converting each option's
 * value as it is met and noting in flags what was given. Checks on combinations wait until the
 * pass is over, because options and operands may come in any order. Then each action takes its
 * operands and returns, with packing images as the one left when no other action was asked for.
 */
#include "command_line.h"

#include "failure.h"

namespace pack {

// The defaults and limits told here are set elsewhere in code, such as the square default of
// --unpack in parse_command_line, so a change to one needs the other changed too.
const char usage_text[] =
    "Usage: plovent-pack IMAGE... -o OUT [--dither none|ordered|fs] [--pixels tall|square]\n"
    "                    [--fill repeat|bounce]\n"
    "       plovent-pack ANIMATION -o OUT [--start N] [--step N] [other options as above]\n"
    "       plovent-pack --demo OUT\n"
    "       plovent-pack --unpack FILE DIR [--pixels square|tall]\n"
    "       plovent-pack --info FILE\n"
    "\n"
    "Makes a picture file for plovent: twelve frames of 128 x 120 pixels in\n"
    "64 grey levels (184,320 bytes, no header).\n"
    "\n"
    "  IMAGE...          twelve PNG, GIF, JPEG or WebP images, one a frame, in\n"
    "                    order (a JPEG turned upright as its Exif orientation\n"
    "                    says; an animation gives its first frame)\n"
    "  ANIMATION         one animated GIF or WebP, whose first twelve frames are\n"
    "                    used (or those --start and --step pick)\n"
    "  -o, --output OUT  the picture file to write\n"
    "  --dither METHOD   none (nearest level, the default), ordered (8 x 8\n"
    "                    Bayer) or fs (Floyd-Steinberg)\n"
    "  --pixels SHAPE    tall (the default): fit images for the display, which\n"
    "                    shows the 320 x 200 screen at 4:3, so each pixel is 1.2\n"
    "                    times as tall as wide and a round disc stays round there;\n"
    "                    square: fit for square pixels (a disc plays 20 % too\n"
    "                    tall). An image of exactly 128 x 120 is always taken\n"
    "                    pixel for pixel\n"
    "  --fill HOW        make twelve frames from fewer images, or from fewer\n"
    "                    frames of the animation: repeat takes them in order\n"
    "                    again and again (5 frames: 0 1 2 3 4 0 1 2 3 4 0 1);\n"
    "                    bounce plays them forward and back, each end once\n"
    "                    (5 frames: 0 1 2 3 4 3 2 1 0 1 2 3)\n"
    "  --start N         take the animation's frames from frame N (counted\n"
    "                    from 0; default 0)\n"
    "  --step N          take every Nth frame of the animation (default 1)\n"
    "  --demo OUT        write the built-in demo animation to OUT\n"
    "  --unpack FILE DIR write the frames of FILE as DIR/frame00.png .. frame11.png:\n"
    "                    with --pixels square (the default) pixel for pixel,\n"
    "                    128 x 120; with --pixels tall in the shape the display\n"
    "                    shows, 128 x 144\n"
    "  --info FILE       say what a picture file holds\n"
    "  -h, --help        show this text\n"
    "  --version         show the version\n"
    "\n"
    "Exit status: 0 done, 1 the output could not be written, 2 bad usage or input,\n"
    "3 out of memory.\n";

namespace {

// Being noreturn lets the converters below end in a call to this without a return value after it.
[[noreturn]] void usage_error(const std::string& message)
{
    throw failure(status_bad_input, message + " (see plovent-pack --help)");
}

// Names match exactly, case included, so "FS" or an empty value is refused.
dither_method dither_named(const std::string& name)
{
    if (name == "none") return dither_method::none;
    if (name == "ordered") return dither_method::ordered;
    if (name == "fs") return dither_method::floyd_steinberg;
    usage_error("unknown dither method '" + name + "': use none, ordered or fs");
}

fill_method fill_named(const std::string& name)
{
    if (name == "repeat") return fill_method::repeat;
    if (name == "bounce") return fill_method::bounce;
    usage_error("unknown fill '" + name + "': use repeat or bounce");
}

pixel_shape shape_named(const std::string& name)
{
    if (name == "tall") return pixel_shape::tall;
    if (name == "square") return pixel_shape::square;
    usage_error("unknown pixel shape '" + name + "': use tall or square");
}

// A whole number from `least` up, small enough that twelve frames' worth
// of steps stays within an int.
long long count_named(const std::string& option, const std::string& text, long long least)
{
    // With both --start and --step at this limit, the twelfth frame is 100,000,000 + 11 *
    // 100,000,000 = 1,200,000,000, still below the 2,147,483,647 of a 32-bit int.
    constexpr long long most = 100'000'000;
    long long value = 0;
    bool digits = !text.empty();
    for (char c : text) {
        // Signs and spaces count as non-digits, so "-1" and "+5" are refused. Digits stop being
        // added once the value has passed the limit, so it never exceeds 1,000,000,009 and a very
        // long number cannot overflow.
        if (c < '0' || c > '9') digits = false;
        else if (value <= most) value = value * 10 + (c - '0');
    }
    // One test covers empty text, stray characters and both ends of the range; "--step 0" fails
    // here because its least is 1.
    if (!digits || value < least || value > most)
        usage_error(option + " takes a whole number from " + std::to_string(least) + " to " + std::to_string(most) +
                    ", not '" + text + "'");
    return value;
}

// Takes the value of an option given as "--name VALUE" or "--name=VALUE".
struct option_reader {
    // Both members refer to the caller's data. Moving `at` moves the parsing loop's own index,
    // which is how a value taken from the next argument is not parsed again as an operand.
    const std::vector<std::string>& args;
    std::size_t& at;

    // On a match the value is stored and true returned; otherwise `value` and `at` stay as they
    // were, so the caller can try one name after another.
    bool matches(const std::string& arg, const char* name, std::string& value)
    {
        const std::string n = name;
        if (arg == n) {
            // The next argument is taken whatever it looks like: "-o --info" names an output file
            // "--info". Only the end of the list counts as a missing value.
            if (at + 1 >= args.size()) usage_error("option " + n + " needs a value");
            value = args[++at];
            return true;
        }
        // The "=" form is for long names only, so "-o=x" does not match and ends as an unknown
        // option. Comparing the "=" too keeps "--steps" from passing as "--step". For
        // "--fill=bounce" the first 7 characters are compared and the value starts at index 7;
        // "--fill=" gives an empty value.
        if (n.size() > 2 && arg.compare(0, n.size() + 1, n + "=") == 0) {
            value = arg.substr(n.size() + 1);
            return true;
        }
        return false;
    }
};

}  // namespace

// An option given twice keeps its last value, except the output, where a second one is an error.
command parse_command_line(const std::vector<std::string>& args)
{
    command c;
    bool demo = false, unpack = false, info = false, output_given = false, options_ended = false;
    bool packing_option = false;  // one that applies only to packing images
    bool pixels_given = false;    // --pixels, which --unpack takes too
    std::vector<std::string> operands;
    for (std::size_t at = 0; at < args.size(); ++at) {
        const std::string& arg = args[at];
        option_reader option{args, at};
        std::string value;
        // An empty argument, a lone "-" and everything after "--" are operands. As options_ended
        // is tested first, a second "--" is an operand as well.
        if (options_ended || arg.empty() || arg[0] != '-' || arg == "-") {
            operands.push_back(arg);
        } else if (arg == "--") {
            options_ended = true;
        } else if (arg == "-h" || arg == "--help") {
            // Returns at once, so later arguments are not looked at and the combination checks are
            // skipped; an error in an earlier argument has already been thrown.
            c.what = action::show_help;
            return c;
        } else if (arg == "--version") {
            c.what = action::show_version;
            return c;
        } else if (option.matches(arg, "-o", value) || option.matches(arg, "--output", value)) {
            if (output_given) usage_error("more than one output given");
            c.output = value;
            output_given = true;
        } else if (option.matches(arg, "--dither", value)) {
            c.dither = dither_named(value);
            packing_option = true;
        } else if (option.matches(arg, "--pixels", value)) {
            c.pixels = shape_named(value);
            pixels_given = true;
        } else if (option.matches(arg, "--fill", value)) {
            c.frames.fill = fill_named(value);
            packing_option = true;
        } else if (option.matches(arg, "--start", value)) {
            c.frames.start = count_named("--start", value, 0);
            packing_option = true;
        } else if (option.matches(arg, "--step", value)) {
            c.frames.step = count_named("--step", value, 1);
            packing_option = true;
        } else if (arg == "--info") {
            info = true;
        } else if (arg == "--demo") {
            demo = true;
        } else if (arg == "--unpack") {
            unpack = true;
        } else {
            usage_error("unknown option '" + arg + "'");
        }
    }

    // Each bool adds as 0 or 1, so the sum is the number of different actions asked for. Repeating
    // the same one still counts once.
    if (demo + unpack + info > 1) usage_error("--demo, --unpack and --info do not go together");
    // The flag records that an option was given, not its value, so "--dither none" is refused here
    // even though none is the default.
    if ((demo || unpack || info) && packing_option)
        usage_error("--dither, --fill, --start and --step apply only to packing images");
    if ((demo || info) && pixels_given) usage_error("--pixels applies only to packing images and to --unpack");
    if (demo) {
        // --demo takes no value in the loop, so its OUT arrives as an operand. "--demo OUT", "OUT
        // --demo" and "--demo -o OUT" all work, but naming the file both ways is refused.
        if (output_given && !operands.empty()) usage_error("--demo takes one output file");
        if (!output_given) {
            if (operands.size() != 1) usage_error("--demo takes one output file");
            c.output = operands.front();
        }
        // An empty name can still get here, from "--output=" or an empty argument.
        if (c.output.empty()) usage_error("the output file name is empty");
        c.what = action::write_demo;
        return c;
    }
    if (unpack) {
        if (output_given) usage_error("--unpack takes a picture file and a directory, and no output");
        // Order decides the meaning: the first operand is the file to read, the second the
        // directory to write to.
        if (operands.size() != 2) usage_error("--unpack takes a picture file and a directory");
        c.what = action::unpack;
        c.picture = operands[0];
        c.directory = operands[1];
        // Frames come out pixel for pixel unless the display's shape is asked for.
        if (!pixels_given) c.pixels = pixel_shape::square;
        return c;
    }
    if (info) {
        if (output_given || operands.size() != 1) usage_error("--info takes one picture file");
        c.what = action::describe;
        c.picture = operands[0];
        return c;
    }
    // Any number of images from one up passes here, since a single operand may be an animation and
    // --fill can make up missing frames.
    if (operands.empty()) usage_error("no images given");
    if (!output_given) usage_error("no output file given: use -o OUT");
    if (c.output.empty()) usage_error("the output file name is empty");
    c.what = action::pack_images;
    // The operands are moved, not copied, so the local list must not be used after this.
    c.images = std::move(operands);
    return c;
}

}  // namespace pack
