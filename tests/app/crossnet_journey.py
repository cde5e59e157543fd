"""Runs the program on a copy of a document with a command file, as a user's batch run would, and
checks what the user sees: the exit code, and the console lines a lines file asks for, in their
order (one regular expression a line, matched against a whole console line; blank lines and
lines starting with "#" are skipped). The iterations' own figures are not compared, only the
lines that report what was reached. Then a measuring script runs in the run's folder on the
files the run wrote (the console among them, as console.txt).

    crossnet_journey.py HULVANE DOCUMENT COMMANDS LINES WORKDIR EXIT_CODE CHECK.py [ARGS...]
"""
import os
import re
import shutil
import subprocess
import sys


def main():
    hulvane, document, commands, lines_file, workdir, exit_code = sys.argv[1:7]
    check = sys.argv[7:]
    shutil.rmtree(workdir, ignore_errors=True)
    os.makedirs(workdir)
    for f in (document, commands):
        shutil.copy(f, workdir)
    run = subprocess.run([hulvane, os.path.basename(document), "--script", os.path.basename(commands)],
                         cwd=workdir, capture_output=True, text=True, timeout=900)
    output = run.stdout.splitlines()
    # The console stays in the run's folder for the measuring script.
    with open(os.path.join(workdir, "console.txt"), "w", encoding="utf-8") as kept:
        kept.write(run.stdout)
    failures = []
    if run.returncode != int(exit_code):
        failures.append(f"exit code {run.returncode}, expected {exit_code}")
    at = 0
    for wanted in open(lines_file, encoding="utf-8").read().splitlines():
        if not wanted.strip() or wanted.startswith("#"):
            continue
        pattern = re.compile(wanted)
        found = next((i for i in range(at, len(output)) if pattern.fullmatch(output[i])), None)
        if found is None:
            failures.append(f"no console line after line {at + 1} matches: {wanted}")
            continue
        at = found + 1
    if failures:
        sys.exit("\n".join(failures) + "\n--- console:\n" + run.stdout + run.stderr)
    if check:
        measured = subprocess.run([sys.executable] + check, cwd=workdir, capture_output=True, text=True)
        sys.stdout.write(measured.stdout)
        if measured.returncode != 0:
            sys.exit(measured.stdout + measured.stderr)


if __name__ == "__main__":
    main()
