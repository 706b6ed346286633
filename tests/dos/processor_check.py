"""Checks of PLOVENT.COM's first instructions, which must run on any
processor far enough to turn away one older than a 386.

  code  disassembles them as 8086 code: every instruction up to
        dos_start_on_386 (found in the link map) must be one an 8086 has,
        and every jump must stay inside them or go to dos_start_on_386.
  run   runs them on an emulated PC (Debian's python3-unicorn) whose FLAGS
        behave as an 8086's, a 286's or a 386's, under DOS versions below
        and from 2.0, and looks at what they ask of DOS.
"""
import argparse
import re
import subprocess
import sys

from dosbox_harness import SKIP, Checks, skip_unless
PROCESSOR_MESSAGE = b"PLOVENT needs a 386 or later processor\r\n"


def entry_of_386_code(program):
    with open(program + ".map") as f:
        for line in f:
            fields = line.split()
            if len(fields) == 2 and fields[1] == "dos_start_on_386":
                return int(fields[0], 16)
    raise AssertionError("dos_start_on_386 is not in the link map")


# First opcode bytes an 8086 does not have: the two-byte opcodes (0Fh),
# the 186 and later instructions at 60h-6Fh (PUSHA, POPA, BOUND, ARPL, the
# FS and GS and size prefixes, PUSH and IMUL with immediates, INS, OUTS),
# shifts by an immediate count (C0h, C1h), ENTER and LEAVE (C8h, C9h).
NOT_ON_8086 = {0x0F, 0xC0, 0xC1, 0xC8, 0xC9} | set(range(0x60, 0x70))
PREFIXES = {0x26, 0x2E, 0x36, 0x3E, 0xF0, 0xF2, 0xF3}
REGISTER_32 = re.compile(r"%e[a-z]{2}\b|%[fg]s\b|%cr|%dr")
BRANCH = re.compile(r"^(j[a-z]+|call|loop[a-z]*)\s+0x([0-9a-f]+)$")


def check_code(check):
    skip_unless("objdump")
    program = check.options.program
    end = entry_of_386_code(program)
    listing = subprocess.run(
        ["objdump", "-D", "-b", "binary", "-m", "i8086", "--adjust-vma=0x100",
         "--stop-address=0x%x" % end, program],
        capture_output=True, text=True, check=True).stdout
    failures = check.failures
    instructions = 0
    covered = 0x100
    for line in listing.splitlines():
        m = re.match(r"^\s*([0-9a-f]+):\t((?:[0-9a-f]{2} )+)\s*\t(.*)$", line)
        if not m:
            continue
        address = int(m.group(1), 16)
        code = bytes.fromhex(m.group(2))
        text = " ".join(m.group(3).split())
        instructions += 1
        if address != covered:
            failures.append("0x%x: instructions do not follow on from 0x%x" % (address, covered))
        covered = address + len(code)
        opcode = next((b for b in code if b not in PREFIXES), None)
        if "(bad)" in text or opcode is None or opcode in NOT_ON_8086 or REGISTER_32.search(text):
            failures.append("0x%x: %s (%s) is not 8086 code" % (address, text, code.hex(" ")))
        branch = BRANCH.match(text)
        if branch:
            target = int(branch.group(2), 16)
            if not 0x100 <= target <= end:
                failures.append("0x%x: %s leaves the 8086 code before its end" % (address, text))
    if covered != end:
        failures.append("the 8086 code ends at 0x%x, not at dos_start_on_386 (0x%x)" % (covered, end))
    if instructions < 10:
        failures.append("only %d instructions before dos_start_on_386" % instructions)


# --- an emulated PC ---------------------------------------------------------

SEGMENT = 0x1000  # where the program is loaded: its PSP at SEGMENT:0000


def emulate(program, processor, dos_version):
    """Runs the program's first instructions. processor is 8086, 286 or
    386: what PUSHF stores of FLAGS bits 12 to 15 (always set, always clear,
    or as they are). Returns what happened: the DOS calls, the text written
    and how the run ended."""
    from unicorn import Uc, UC_ARCH_X86, UC_MODE_16, UC_HOOK_CODE, UC_HOOK_INTR
    from unicorn.x86_const import (UC_X86_REG_AX, UC_X86_REG_BX, UC_X86_REG_CX, UC_X86_REG_DX,
                                   UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS,
                                   UC_X86_REG_SP, UC_X86_REG_IP, UC_X86_REG_EFLAGS)
    with open(program, "rb") as f:
        image = f.read()
    end = entry_of_386_code(program)
    base = SEGMENT * 16
    pc = Uc(UC_ARCH_X86, UC_MODE_16)
    pc.mem_map(0, 0x100000)
    pc.mem_write(base, b"\xCD\x20")  # the PSP's first bytes: INT 20h
    pc.mem_write(base + 0x100, image)
    for register in (UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS):
        pc.reg_write(register, SEGMENT)
    pc.reg_write(UC_X86_REG_SP, 0xFFFE)
    flags_at_start = 0x0202  # IF set, as DOS starts a program
    pc.reg_write(UC_X86_REG_EFLAGS, flags_at_start)
    outcome = {"calls": [], "written": b"", "ended": None, "past_386_check": False,
               "outside": [], "dl": None, "flags": None}
    pushf_done = [False]

    def on_instruction(uc, address, size, _):
        if pushf_done[0]:
            # The word PUSHF has just stored: bits 12 to 15 as the processor has them.
            sp = uc.reg_read(UC_X86_REG_SP)
            stored = int.from_bytes(uc.mem_read(base + sp, 2), "little")
            if processor == "8086":
                stored |= 0xF000
            elif processor == "286":
                stored &= 0x0FFF
            uc.mem_write(base + sp, stored.to_bytes(2, "little"))
            pushf_done[0] = False
        offset = address - base
        if offset == end:
            outcome["past_386_check"] = True
            outcome["dl"] = uc.reg_read(UC_X86_REG_DX) & 0xFF
            outcome["flags"] = uc.reg_read(UC_X86_REG_EFLAGS)
            uc.emu_stop()
            return
        if not 0x100 <= offset < end:
            outcome["outside"].append(offset)
            uc.emu_stop()
            return
        pushf_done[0] = bytes(uc.mem_read(address, 1)) == b"\x9C"

    def on_interrupt(uc, number, _):
        ax = uc.reg_read(UC_X86_REG_AX)
        if number == 0x20:
            outcome["calls"].append("20h")
            outcome["ended"] = 0
            uc.emu_stop()
            return
        if number != 0x21:
            outcome["calls"].append("INT %02Xh" % number)
            uc.emu_stop()
            return
        function = ax >> 8
        outcome["calls"].append("%02Xh" % function)
        if function == 0x30:
            # AL = major, AH = minor; DOS 1.x has no 30h and answers AL = 0.
            uc.reg_write(UC_X86_REG_AX, dos_version if dos_version >= 2 else 0)
            uc.reg_write(UC_X86_REG_BX, 0xFF00)  # OEM number and serial: clobbered
            uc.reg_write(UC_X86_REG_CX, 0)
        elif function == 0x40:
            bx, cx, dx = (uc.reg_read(r) for r in (UC_X86_REG_BX, UC_X86_REG_CX, UC_X86_REG_DX))
            outcome["handle"] = bx
            outcome["written"] += bytes(uc.mem_read(base + dx, cx))
            uc.reg_write(UC_X86_REG_AX, cx)
        elif function == 0x4C:
            outcome["ended"] = ax & 0xFF
            uc.emu_stop()
        else:
            uc.emu_stop()

    pc.hook_add(UC_HOOK_CODE, on_instruction)
    pc.hook_add(UC_HOOK_INTR, on_interrupt)
    pc.reg_write(UC_X86_REG_IP, 0x100)
    pc.emu_start(base + 0x100, 0, count=500)
    if outcome["flags"] is not None:
        outcome["flags_kept"] = (outcome["flags"] & 0x7700) == (flags_at_start & 0x7700)
    return outcome


def check_run(check):
    try:
        import unicorn  # noqa: F401
    except ImportError:
        print("skipped: python3-unicorn not available")
        sys.exit(SKIP)
    program = check.options.program
    failures = check.failures
    turned_away = {"calls": ["30h", "40h", "4Ch"], "written": PROCESSOR_MESSAGE, "handle": 2, "ended": 3}
    runs_on = {"calls": ["30h"], "written": b"", "past_386_check": True, "flags_kept": True}
    dos_1 = {"calls": ["30h", "20h"], "written": b"", "ended": 0, "past_386_check": False}
    cases = [  # processor, DOS major version, what must happen
        ("8086", 5, turned_away),
        ("286", 5, turned_away),
        ("8086", 2, turned_away),
        ("286", 2, turned_away),
        ("386", 5, dict(runs_on, dl=5)),
        ("386", 2, dict(runs_on, dl=2)),
        ("8086", 1, dos_1),
        ("286", 1, dos_1),
        ("386", 1, dos_1),
    ]
    for processor, dos_version, expected in cases:
        outcome = emulate(program, processor, dos_version)
        if outcome["outside"]:
            failures.append("%s, DOS %d: ran code outside the first instructions at 0x%x" %
                            (processor, dos_version, outcome["outside"][0]))
        for key, value in expected.items():
            if outcome.get(key) != value:
                failures.append("%s, DOS %d: %s is %r, expected %r" %
                                (processor, dos_version, key, outcome.get(key), value))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("check", choices=["code", "run"])
    parser.add_argument("--program", required=True)
    options = parser.parse_args()
    check = Checks(options)
    {"code": check_code, "run": check_run}[options.check](check)
    return check.report()


if __name__ == "__main__":
    sys.exit(main())
