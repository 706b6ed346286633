"""Checks of the packages that `--target packages` makes, as a user gets them.

  deb         installs the Debian package into a temporary root and looks
              at what it holds, then runs the installed programs
  lintian     Debian's package checker finds no error and no warning
  zip         unpacks the DOS zip and looks at its four files
  zip_dosbox  runs the unpacked PLOVENT.COM on the unpacked demo in DOSBox
"""
import argparse
import gzip
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "dos"))
from dosbox_harness import Checks, Session, skip_unless  # noqa: E402

DOS_FILES = ["PLOVENT.COM", "DEMO.PIC", "README.TXT", "LICENSE.TXT"]
CAPTION_LINES = b"      FAST                SLOW\r\nPlovent Quirasette\r\n"


class Check(Checks):
    def built(self, *path):
        return os.path.join(self.options.build, *path)

    def same_as_built(self, path, built_path, what):
        with open(path, "rb") as a, open(built_path, "rb") as b:
            self.expect(a.read() == b.read(), "%s differs from %s" % (what, built_path))


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, check=True, **kwargs)


def licence_text(check):
    with open(check.options.license, encoding="utf-8") as f:
        return f.read()


def licence_terms(check):
    """LICENSE from its permission notice on, the words every copy must hold."""
    text = licence_text(check)
    return " ".join(text[text.index("Permission is hereby granted"):].split())


def loaded_libraries(program):
    """The shared libraries the dynamic loader maps for a program, by path."""
    listed = run(["ldd", program], text=True).stdout.splitlines()
    found = [line.split("=>")[1].split("(")[0].strip() for line in listed if "=>" in line]
    return [library for library in found if library]


def package_of(library):
    """The installed package that holds a library, by the path the loader
    gave or by the file it links to (with /lib merged into /usr/lib, dpkg
    knows one of the two)."""
    for name in [library, os.path.realpath(library)]:
        found = subprocess.run(["dpkg", "-S", name], capture_output=True, text=True)
        if found.returncode == 0:
            return found.stdout.split(":")[0]
    return None


def check_deb(check):
    skip_unless("dpkg-deb", "dpkg")
    deb = check.options.deb
    version = check.options.version
    fields = {}
    for name in ["Package", "Version", "Architecture", "Depends", "Maintainer"]:
        fields[name] = run(["dpkg-deb", "-f", deb, name], text=True).stdout.strip()
    check.expect_equal(fields["Package"], "plovent", "package name")
    check.expect_equal(fields["Version"], version, "package version")
    check.expect_equal(fields["Architecture"], run(["dpkg", "--print-architecture"], text=True).stdout.strip(),
                       "package architecture")
    check.expect_equal(fields["Maintainer"], check.options.maintainer, "package maintainer")

    listing = run(["dpkg-deb", "-c", deb], text=True).stdout.splitlines()
    not_root = [line for line in listing if line.split()[1] != "root/root"]
    check.expect(not not_root, "entries not owned by root: %s" % not_root[:3])

    root = tempfile.mkdtemp(prefix="plovent-deb-")
    try:
        run(["dpkg", "-x", deb, root])
        installed = sorted(os.path.relpath(os.path.join(folder, name), root)
                           for folder, _, names in os.walk(root) for name in names)
        expected = ["usr/bin/plovent", "usr/bin/plovent-pack",
                    "usr/share/doc/plovent/changelog.gz", "usr/share/doc/plovent/copyright",
                    "usr/share/man/man1/plovent-pack.1.gz", "usr/share/man/man1/plovent.1.gz",
                    "usr/share/plovent/PLOVENT.COM", "usr/share/plovent/demo.pic"]
        check.expect_equal(installed, expected, "installed files")
        if installed != expected:
            return

        def path(name):
            return os.path.join(root, name)

        for program in ["usr/bin/plovent", "usr/bin/plovent-pack"]:
            check.expect_equal(oct(os.stat(path(program)).st_mode & 0o777), "0o755", "mode of " + program)
        # Every shared library the programs load comes from a package the
        # package depends on (what is linked in from an archive needs none).
        depends = {entry.split()[0] for entry in fields["Depends"].split(",") if entry.strip()}
        for program in ["usr/bin/plovent", "usr/bin/plovent-pack"]:
            for library in loaded_libraries(path(program)):
                owner = package_of(library)
                check.expect(owner in depends, "%s loads %s of %s, which Depends lacks: %r"
                             % (program, library, owner, fields["Depends"]))
        check.same_as_built(path("usr/share/plovent/PLOVENT.COM"), check.built("dos", "PLOVENT.COM"),
                            "the installed PLOVENT.COM")
        check.same_as_built(path("usr/share/plovent/demo.pic"), check.built("demo.pic"), "the installed demo")
        for page, title in [("plovent.1.gz", ".TH PLOVENT 1"), ("plovent-pack.1.gz", ".TH PLOVENT-PACK 1")]:
            with gzip.open(path("usr/share/man/man1/" + page), "rt") as f:
                first = f.readline()
            check.expect(first.startswith(title) and '"plovent %s"' % version in first,
                         "%s does not name version %s: %r" % (page, version, first))
        with gzip.open(path("usr/share/doc/plovent/changelog.gz"), "rt") as f:
            changelog = f.read()
        check.expect(changelog.startswith("plovent (%s) " % version), "changelog begins %r" % changelog[:40])
        check.expect(" -- %s  " % check.options.maintainer in changelog,
                     "changelog is not signed by %s" % check.options.maintainer)
        # The licence in Debian's machine-readable form, word for word.
        with open(path("usr/share/doc/plovent/copyright"), encoding="utf-8") as f:
            copyright_file = f.read()
        check.expect("\nLicense: Expat\n" in copyright_file, "copyright does not name the Expat (MIT) licence")
        check.expect(licence_terms(check) in " ".join(copyright_file.replace("\n .\n", "\n").split()),
                     "copyright does not hold the licence of LICENSE:\n" + copyright_file)

        # The installed programs run, the player on the installed demo.
        environment = dict(os.environ, PLOVENT_DISPLAY="none", PLOVENT_CLOCK="virtual")
        played = subprocess.run([path("usr/bin/plovent"), path("usr/share/plovent/demo.pic"), "a", "1"],
                                stdin=subprocess.DEVNULL, capture_output=True, env=environment, timeout=60)
        check.expect_equal(played.returncode, 0, "status of the installed plovent on the installed demo")
        for program in ["plovent", "plovent-pack"]:
            shown = subprocess.run([path("usr/bin/" + program), "--version"], stdin=subprocess.DEVNULL,
                                   capture_output=True, text=True, timeout=30)
            check.expect_equal((shown.returncode, shown.stdout.split("\n")[0]), (0, "%s %s" % (program, version)),
                               "%s --version" % program)
            check.expect("MIT License" in shown.stdout, "%s --version names no licence" % program)
        # The help names the installed demo where this installation put it.
        helped = subprocess.run([path("usr/bin/plovent"), "--help"], stdin=subprocess.DEVNULL,
                                capture_output=True, text=True, timeout=30)
        demo = os.path.join(os.path.realpath(root), "usr/share/plovent/demo.pic")
        check.expect(helped.returncode == 0 and demo in helped.stdout,
                     "plovent --help does not name %s:\n%s" % (demo, helped.stdout))
    finally:
        shutil.rmtree(root, ignore_errors=True)


def check_lintian(check):
    skip_unless("lintian")
    found = subprocess.run(["lintian", "--fail-on", "error,warning", check.options.deb],
                           capture_output=True, text=True, timeout=300)
    tags = [line for line in found.stdout.splitlines() if line[:2] in ("E:", "W:")]
    check.expect(found.returncode == 0 and not tags,
                 "lintian (status %d):\n%s%s" % (found.returncode, found.stdout, found.stderr))


def unpack_zip(check, folder):
    names = run(["unzip", "-Z1", check.options.zip], text=True).stdout.split()
    check.expect_equal(names, DOS_FILES, "files in the DOS zip")
    run(["unzip", "-q", check.options.zip, "-d", folder])


def check_zip(check):
    skip_unless("unzip")
    with tempfile.TemporaryDirectory(prefix="plovent-zip-") as folder:
        unpack_zip(check, folder)
        check.same_as_built(os.path.join(folder, "PLOVENT.COM"), check.built("dos", "PLOVENT.COM"),
                            "PLOVENT.COM in the zip")
        check.same_as_built(os.path.join(folder, "DEMO.PIC"), check.built("demo.pic"), "DEMO.PIC in the zip")
        with open(os.path.join(folder, "README.TXT"), "rb") as f:
            readme = f.read()
        with open(os.path.join(folder, "LICENSE.TXT"), "rb") as f:
            licence = f.read()
    lines = readme.split(b"\r\n")
    for name, content in [("README.TXT", readme), ("LICENSE.TXT", licence)]:
        check.expect(content.endswith(b"\r\n"), "%s does not end with CR LF" % name)
        check.expect(not any(b"\n" in line or b"\r" in line for line in content.split(b"\r\n")),
                     "%s has a line end other than CR LF" % name)
    check.expect_equal(licence.decode("cp437").replace("\r\n", "\n"), licence_text(check),
                       "LICENSE.TXT, as text, against LICENSE")
    # Box drawing in the PC's own character set, not as UTF-8.
    check.expect(b"\xda" in readme and b"\xc4" in readme and b"\xe2\x94" not in readme,
                 "README.TXT is not in CP437")
    text = readme.decode("cp437")
    check.expect("version %s" % check.options.version in lines[0].decode("cp437"),
                 "README.TXT's first line does not name version %s: %r" % (check.options.version, lines[0]))
    for fact in ["PLOVENT.COM", "DEMO.PIC", "ERRORLEVEL", "386", "DOS 2.0", "LICENSE.TXT", "MIT License"]:
        check.expect(fact in text, "README.TXT does not mention %s" % fact)


def check_zip_dosbox(check):
    skip_unless("unzip", "dosbox")
    with tempfile.TemporaryDirectory(prefix="plovent-zip-") as folder:
        unpack_zip(check, folder)
        session = Session([os.path.join(folder, name) for name in DOS_FILES])
    try:
        session.run_and_record("PLOVENT.COM DEMO.PIC a 1 >O_Z.TXT", "Z")
        session.run()
        check.expect_equal(session.status("Z"), 0, "status of PLOVENT DEMO.PIC a 1 from the zip")
        check.expect_equal(session.read("O_Z.TXT"), CAPTION_LINES, "standard output of PLOVENT DEMO.PIC a 1")
    finally:
        session.cleanup()


CHECKS = {"deb": check_deb, "lintian": check_lintian, "zip": check_zip, "zip_dosbox": check_zip_dosbox}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("check", choices=sorted(CHECKS))
    parser.add_argument("--build", required=True, help="the build folder")
    parser.add_argument("--version", required=True, help="the project's version")
    parser.add_argument("--deb")
    parser.add_argument("--zip")
    parser.add_argument("--license", help="the LICENSE of the sources")
    parser.add_argument("--maintainer", help="the maintainer the build was configured with")
    options = parser.parse_args()
    check = Check(options)
    CHECKS[options.check](check)
    return check.report()


if __name__ == "__main__":
    sys.exit(main())
