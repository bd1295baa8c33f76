#!/usr/bin/env python3
"""Runs every test program of a build once as a whole process, in shuffled order.

CTest runs each test case in a process of its own, which hides state one case leaves
for the next. This runs each program once with --gtest_shuffle and a fixed seed (printed,
so a failure can be repeated), with the environment CTest gives it and a time limit.

usage: whole-programs.py <build dir> [--seed N] [--timeout SECONDS] [-R regex] [-j N]
"""
import argparse
import collections
import concurrent.futures
import json
import os
import re
import subprocess
import sys
import time


def programs(build_dir, regex):
    out = subprocess.run(["ctest", "--test-dir", build_dir, "--show-only=json-v1"],
                         check=True, capture_output=True, text=True).stdout
    found = collections.OrderedDict()
    for test in json.loads(out)["tests"]:
        command = test.get("command")
        if not command:
            continue
        if regex and not re.search(regex, test["name"]):
            continue
        # env VAR=... <program> --gtest_filter=...: keep the environment and the program.
        args = [a for a in command if not a.startswith("--gtest_")]
        program = args[-1]
        workdir = None
        for prop in test.get("properties", []):
            if prop["name"] == "WORKING_DIRECTORY":
                workdir = prop["value"]
        found.setdefault(program, (args, workdir))
    return found


def run(program, args, workdir, seed, timeout):
    command = args + ["--gtest_shuffle", f"--gtest_random_seed={seed}", "--gtest_brief=1"]
    start = time.monotonic()
    try:
        result = subprocess.run(command, cwd=workdir, capture_output=True, text=True,
                                errors="replace", timeout=timeout, stdin=subprocess.DEVNULL)
        status = "ok" if result.returncode == 0 else f"failed (exit {result.returncode})"
        output = result.stdout + result.stderr
    except subprocess.TimeoutExpired as e:
        status = f"timed out after {timeout}s"
        output = (e.stdout or b"").decode(errors="replace") + (e.stderr or b"").decode(errors="replace")
    return program, status, output, time.monotonic() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build_dir")
    parser.add_argument("--seed", type=int, default=int(os.environ.get("BRIMVALE_SHUFFLE_SEED", "1907")))
    parser.add_argument("--timeout", type=int, default=900)
    parser.add_argument("-R", dest="regex", default=None)
    parser.add_argument("-j", dest="jobs", type=int, default=os.cpu_count() or 1)
    options = parser.parse_args()

    found = programs(options.build_dir, options.regex)
    print(f"whole-program runs: {len(found)} programs, --gtest_shuffle --gtest_random_seed={options.seed}")
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=options.jobs) as pool:
        jobs = [pool.submit(run, p, a, w, options.seed, options.timeout) for p, (a, w) in found.items()]
        for job in concurrent.futures.as_completed(jobs):
            program, status, output, seconds = job.result()
            print(f"  {os.path.basename(program)}: {status} ({seconds:.1f}s)", flush=True)
            if status != "ok":
                failed.append(program)
                print(output[-20000:])
    if failed:
        print(f"{len(failed)} program(s) failed when run whole with seed {options.seed}: "
              + ", ".join(os.path.basename(p) for p in failed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
