"""The failures of a test script: each check that does not hold is printed and
kept, and the script ends with them counted (exit status 1) or with "ok"."""
import sys

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message)
    return condition


def finish():
    if failures:
        print(f"{len(failures)} failure(s)")
        sys.exit(1)
    print("ok")
