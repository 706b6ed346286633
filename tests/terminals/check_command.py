"""The command line both terminal check scripts take: the check's name, the
program and the picture to play, and a folder to keep the screenshots in."""

import argparse
import sys


def main(checks, run):
    parser = argparse.ArgumentParser()
    parser.add_argument("check", choices=sorted(checks))
    parser.add_argument("--program", required=True)
    parser.add_argument("--picture", required=True)
    parser.add_argument("--keep", help="a folder to copy the screenshots into")
    args = parser.parse_args()
    sys.exit(run(args.check, args.program, args.picture, args.keep))
