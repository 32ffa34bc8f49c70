#!/usr/bin/python3
"""The site in Debian's Firefox ESR, headless, driven through WebDriver BiDi (Firefox's own remote
protocol; Debian has no geckodriver): served from a sub-folder, the page loads with no console
error, the start screen shows the version and the warning, a click starts the demo, whose program
compiles and draws the first scene's blue relief, and Esc ends it with exit code 0 and no uncaught
error. Opened as a file the page works too: Firefox lets it load the files beside it.
Usage: firefox_test.py SITE_DIR"""
import contextlib, json, os, re, select, shutil, subprocess, sys, tempfile, time, urllib.request
import websocket
from web_checks import check, failures, free_port, poll, project_version

site = os.path.realpath(sys.argv[1])
version = project_version()


@contextlib.contextmanager
def static_server(folder):
    """The URL of `folder`, served from a sub-folder of the server's root until the block ends."""
    root = tempfile.mkdtemp(prefix="quendralis-root-")
    os.symlink(folder, os.path.join(root, "quendralis"))
    port = free_port()
    server = subprocess.Popen([sys.executable, "-m", "http.server", str(port), "--bind", "127.0.0.1",
                               "--directory", root], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    url = f"http://127.0.0.1:{port}/quendralis/"
    try:
        for _ in range(100):
            with contextlib.suppress(OSError):
                urllib.request.urlopen(url, timeout=1)
                break
            time.sleep(0.1)
        yield url
    finally:
        server.terminate()
        server.wait(10)
        shutil.rmtree(root, ignore_errors=True)


@contextlib.contextmanager
def firefox():
    """A headless Firefox with a fresh profile; yields the address of its WebDriver BiDi socket."""
    home = tempfile.mkdtemp(prefix="quendralis-firefox-")
    profile = os.path.join(home, "profile")
    os.mkdir(profile)
    with open(os.path.join(profile, "user.js"), "w") as f:
        f.write('user_pref("browser.shell.checkDefaultBrowser", false);\n'
                'user_pref("datareporting.policy.dataSubmissionEnabled", false);\n'
                'user_pref("browser.startup.homepage_override.mstone", "ignore");\n')
    port = free_port()
    browser = subprocess.Popen(["firefox-esr", "--headless", "--no-remote", "--profile", profile,
                                f"--remote-debugging-port={port}", "about:blank"],
                               env={**os.environ, "HOME": home}, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               text=True)
    try:
        # Firefox says on stderr when its socket listens.
        address, end = None, time.monotonic() + 60
        while address is None and time.monotonic() < end and browser.poll() is None:
            if select.select([browser.stderr], [], [], 1)[0]:
                line = browser.stderr.readline()
                found = re.search(r"WebDriver BiDi listening on (ws://\S+)", line)
                address = found and found.group(1)
        if address is None:
            raise RuntimeError("Firefox did not open its WebDriver BiDi socket")
        yield address.rstrip("/") + "/session"
    finally:
        browser.terminate()
        browser.wait(30)
        shutil.rmtree(home, ignore_errors=True)


class Session:
    """One WebDriver BiDi session and the first tab's browsing context."""

    def __init__(self, address):
        # Firefox refuses a handshake that names an origin it was not told to allow.
        self.ws = websocket.create_connection(address, timeout=30, suppress_origin=True)
        self.next_id, self.log = 0, []
        self.call("session.new", capabilities={})
        self.context = self.call("browsingContext.getTree")["contexts"][0]["context"]
        self.call("session.subscribe", events=["log.entryAdded"])

    def call(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("method") == "log.entryAdded":
                self.log.append(message["params"])
            elif message.get("id") == self.next_id:
                if message.get("type") == "error":
                    raise RuntimeError(f"{method}: {message.get('error')}: {message.get('message')}")
                return message["result"]

    def js(self, expression):
        """The value of `expression` (awaited), through JSON."""
        result = self.call("script.evaluate", expression=f"(async () => JSON.stringify(await ({expression})))()",
                           target={"context": self.context}, awaitPromise=True)
        if result["type"] != "success":
            raise RuntimeError(f"{expression}: {result.get('exceptionDetails', {}).get('text')}")
        value = result["result"].get("value")
        return None if value is None else json.loads(value)

    def wait(self, expression, seconds):
        return poll(self.js, expression, seconds)

    def navigate(self, url):
        self.call("browsingContext.navigate", context=self.context, url=url, wait="complete")

    def click(self, x, y):
        self.call("input.performActions", context=self.context, actions=[{
            "type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
            "actions": [{"type": "pointerMove", "x": round(x), "y": round(y)},
                        {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]}])

    def key(self, value):
        self.call("input.performActions", context=self.context, actions=[{
            "type": "key", "id": "keyboard", "actions": [{"type": "keyDown", "value": value},
                                                         {"type": "keyUp", "value": value}]}])


def errors(log):
    return [f"{entry.get('type')}: {entry.get('text')}" for entry in log if entry.get("level") == "error"]


escape = "\ue00c"
begin_centre = ("(() => { const r = document.getElementById('begin').getBoundingClientRect();"
                "return [r.x + r.width / 2, r.y + r.height / 2]; })()")
blue_relief = ("quendralis.frames > 0 && (() => { const d = document.getElementById('screen').getContext('2d')"
               ".getImageData(0, 0, 320, 240).data; let r = 0, b = 0;"
               "for (let i = 0; i < d.length; i += 4) { r += d[i]; b += d[i + 2]; } return b > r && b / 76800 > 2; })()")

with static_server(site) as site_url, firefox() as address:
    browser = Session(address)
    browser.navigate(site_url)
    check(browser.wait("typeof window.quendralis === 'object' && typeof createQuendralis === 'function'", 10),
          f"the page loads from {site_url}")
    shown = browser.js("""['version', 'warning', 'begin'].map(id => { const e = document.getElementById(id);
        if (!e) return null; const r = e.getBoundingClientRect(); return e.checkVisibility() && r.width > 0 &&
        r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight; })""")
    version_line = browser.js("document.getElementById('version').textContent")
    check(shown == [True, True, True] and version_line == f"version {version}",
          f"the start screen shows the version, the warning and the start button: {shown}, {version_line!r}")
    screenshot = browser.call("browsingContext.captureScreenshot", context=browser.context)["data"]
    check(len(screenshot) > 1000, f"Firefox renders the start screen headless ({len(screenshot)} bytes of PNG in base64)")
    check(browser.js("quendralis.frames") == 0, "before a click no frame is drawn")

    browser.click(*browser.js(begin_centre))
    check(browser.wait(blue_relief, 10), "a click starts the demo: its program compiles and draws the first scene's blue relief")
    browser.key(escape)
    check(browser.wait("quendralis.ended", 5) and browser.js("quendralis.exitCode") == 0, "Esc ends the demo with exit code 0")
    # An error thrown as the demo ended is logged by the end of that task: one more task, then look.
    browser.js("new Promise(resolve => setTimeout(resolve, 0))")
    check(errors(browser.log) == [], f"no error in the console: {errors(browser.log)}")

    browser.navigate("file://" + os.path.join(site, "index.html"))
    browser.wait("typeof window.quendralis === 'object'", 10)
    browser.click(*browser.js(begin_centre))
    check(browser.wait(blue_relief, 10) and browser.js("quendralis.failure") is None,
          "opened as a file, the page starts the demo, which draws the blue relief")

print("all passed" if not failures else f"{len(failures)} failed", flush=True)
sys.exit(1 if failures else 0)
