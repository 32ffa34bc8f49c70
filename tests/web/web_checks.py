"""What the browser tests share: the report of each check, a free port on the loopback, waiting for
a page's condition, and the project's version, which the page's start screen must show."""
import os, re, socket, time

failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def poll(evaluate, expression, seconds):
    """The first true value of `evaluate(expression)` within `seconds`, or None."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = evaluate(expression)
        if value:
            return value
        time.sleep(0.05)
    return None


def project_version():
    """The project's one version, from its CMakeLists.txt."""
    with open(os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "..", "CMakeLists.txt")) as f:
        return re.search(r"project\(quendralis VERSION ([0-9]+\.[0-9]+\.[0-9]+)", f.read()).group(1)
