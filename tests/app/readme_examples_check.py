# SPDX-License-Identifier: MIT
# Every command the README shows in a code block (a line "$ COMMAND", its
# output below it) runs as shown from the repository's top folder and prints
# what is shown; a line "..." stands for rows the README cuts, so the lines
# before it must be the output's first ones and those after it its last.
#
#   python3 readme_examples_check.py README.md SOURCE_DIR BUILD_DIR
#
# The commands run in a folder of their own, in which `build` is the build
# folder and `tests` and `docs` are the source tree's, so that the files they
# write land there; numbers take a point (LC_ALL=C.UTF-8) and no print
# scheduler answers, so that the current printer is the built-in PDF one.
import os
import re
import subprocess
import sys
import tempfile

BLOCK = re.compile(r"^( *)```\n(.*?)^\1```$", re.S | re.M)


def examples(readme):
    """(command, expected lines) of every "$ " line in a code block."""
    found = []
    for indent, body in BLOCK.findall(readme):
        lines = [line[len(indent):] for line in body.split("\n")]
        command = None
        for line in lines:
            if line.startswith("$ "):
                command = (line[2:], [])
                found.append(command)
            elif command is not None:
                command[1].append(line)
    for _, expected in found:
        while expected and expected[-1] == "":
            expected.pop()
    return found


def matches(printed, expected):
    if "..." not in expected:
        return printed == expected
    cut = expected.index("...")
    head, tail = expected[:cut], expected[cut + 1:]
    return (len(printed) >= len(head) + len(tail) and printed[:len(head)] == head
            and printed[len(printed) - len(tail):] == tail)


def main(readme_path, source, build):
    with open(readme_path, encoding="utf-8") as file:
        readme = file.read()
    found = examples(readme)
    if not found:
        print("no example found in", readme_path)
        return 1
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        os.symlink(build, os.path.join(work, "build"))
        for folder in ("tests", "docs"):
            os.symlink(os.path.join(source, folder), os.path.join(work, folder))
        environment = dict(os.environ, LC_ALL="C.UTF-8", TMPDIR=work, HOME=work,
                           CUPS_SERVER=os.path.join(work, "no-cups.sock"),
                           QT_QPA_PLATFORM="offscreen")
        environment.pop("PRINTER", None)
        for command, expected in found:
            run = subprocess.run(["bash", "-o", "pipefail", "-c", command], cwd=work,
                                 env=environment, capture_output=True, text=True,
                                 timeout=120)
            printed = run.stdout.rstrip("\n").split("\n")
            # `| head` may end the command by SIGPIPE: that is no failure.
            status_ok = run.returncode in (0, 141)
            if status_ok and matches(printed, expected):
                print("ok:", command)
                continue
            failures += 1
            print("FAILED:", command, "\n  status", run.returncode)
            print("  shown:\n    " + "\n    ".join(expected))
            print("  printed:\n    " + "\n    ".join(printed))
            if run.stderr:
                print("  standard error:\n    " + run.stderr.rstrip("\n").replace("\n", "\n    "))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
