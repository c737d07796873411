#!/usr/bin/env python3
"""Checks the session's lock contract with Clang's thread-safety analysis.

Compiles the platform libraries that take the baton or the machine's lock
(session, win16, system, shell, api, display) with clang++ -fsyntax-only
-Wthread-safety -Wthread-safety-beta -Werror, with the include paths and
definitions of a configured build's compile_commands.json.

Usage: scripts/check-thread-safety.py BUILD_DIR [SOURCE...]
(with sources named, only those).
"""

import concurrent.futures
import json
import os
import shlex
import subprocess
import sys

CHECKED = ("platform/session/", "platform/win16/", "platform/system/", "platform/shell/",
           "platform/api/", "platform/display/")
FLAGS = ["-fsyntax-only", "-Wthread-safety", "-Wthread-safety-beta", "-Werror"]

# Code the check must refuse, with what it must say: that the analysis is
# on and the annotations are seen.
MUST_FAIL = [
    ("the machine's lock before the baton", "must be acquired before", """
#include "platform/session/baton.h"
void wrong_order(session::Baton& baton, pcsys::MachineLock& lock) {
    pcsys::MachineGuard machine(lock);
    session::BatonGuard guard(baton);
}
"""),
    ("a message posted without the baton", "requires holding", """
#include "platform/session/session.h"
bool no_baton(session::Session& s) { return s.post(0, 0, 0, 0); }
"""),
    ("waiting for the baton with the machine's lock", "while", """
#include "platform/session/session.h"
void waits_locked(session::Session& s) {
    session::BatonGuard guard(s.baton());
    pcsys::MachineGuard machine(s.machine().lock());
    s.wait_message();
}
"""),
]


def kept_arguments(arguments):
    """The include paths, definitions and language standard of a command."""
    kept = []
    i = 1
    while i < len(arguments):
        arg = arguments[i]
        if arg in ("-I", "-isystem", "-D", "-iquote"):
            kept += [arg, arguments[i + 1]]
            i += 2
            continue
        if arg.startswith(("-I", "-isystem", "-D", "-iquote", "-std=")):
            kept.append(arg)
        i += 1
    return kept


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    build = sys.argv[1]
    only = {os.path.normpath(source) for source in sys.argv[2:]}
    database = os.path.join(build, "compile_commands.json")
    try:
        with open(database) as f:
            entries = json.load(f)
    except OSError as error:
        print(f"cannot read {database}: {error.strerror} (configure the build first)",
              file=sys.stderr)
        return 2
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    jobs = []
    for entry in entries:
        source = os.path.relpath(os.path.join(entry["directory"], entry["file"]), root)
        if not source.startswith(CHECKED) or not source.endswith(".cpp"):
            continue
        if (only and source not in only) or not os.path.exists(os.path.join(root, source)):
            continue  # not asked for, or gone since the build was configured
        arguments = entry.get("arguments") or shlex.split(entry["command"])
        jobs.append((source, ["clang++"] + kept_arguments(arguments) + FLAGS +
                     [os.path.join(root, source)]))
    if not jobs:
        print(f"no sources of {', '.join(CHECKED)} in {database}", file=sys.stderr)
        return 2

    def check(job):
        source, command = job
        done = subprocess.run(command, cwd=root, capture_output=True, text=True)
        return source, done.returncode, done.stderr

    failed = 0
    # The snippets include the session's headers as the session's own
    # sources do.
    session_job = next((job for job in jobs if job[0].startswith("platform/session/")), jobs[0])
    include_flags = session_job[1][1:-len(FLAGS) - 1]
    for what, said, code in MUST_FAIL:
        done = subprocess.run(["clang++"] + include_flags + FLAGS + ["-x", "c++", "-"], cwd=root,
                              input=code, capture_output=True, text=True)
        if done.returncode == 0 or said not in done.stderr:
            failed += 1
            print(f"the check let through {what}:\n{done.stderr}", file=sys.stderr)
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        for source, code, errors in pool.map(check, sorted(jobs)):
            if code != 0:
                failed += 1
                sys.stderr.write(errors)
    print(f"thread safety: {len(jobs) - failed} of {len(jobs)} sources clean")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
