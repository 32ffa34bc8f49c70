#!/usr/bin/python3
"""The site in real headless Chromium, driven through the DevTools protocol, each site served from
a sub-folder of our server (platform/web/serve.py) as a static host often has it: the start screen
shows the project's version, the keys and the warning about flashing lights, the tab names the
demo, and the page loads all it needs from its own folder, the program compressed, with no 404 and
no deprecated sound node in the console; nothing plays before a click; after it the sound runs at
48 000 frames a second and frames come at the display's rate; the first scene shows, Space moves on
to the sweep's red logo, F toggles full screen, Esc ends the demo with exit code 0 and the page says
so, and a click there starts it again; a dropped module of our own drives a scene change, and so
does one chosen in the start screen's file input (the file chooser a click on its label opens); a
PNG, an empty file, a text file and 70 MB of noise dropped on it each get their one-line message and
the music plays on; the tests' site shows its message box; a key that cannot bring sound (Shift, Esc)
does not start the demo, and a sound the browser holds back leaves the song paced by the clock until
a later click or key lets it run; on a slow line the start screen shows before the program has
arrived, counts what has, and a click made while loading starts the demo when it is in (both times
printed); without WebAudio the demo plays silently and its song still moves the show on; without
worklets (plain http from another machine) the sound plays through the older ScriptProcessorNode.
Each in a tab of its own: a page opened as a file, a browser without WebAssembly SIMD, one that
cannot compile the program and any other failure each say what happened; a tap on the picture moves
the show on; the corner's controls never cover the picture, are 44 px square at least and name what
they do; the start screen is used by keyboard (Tab, Enter, Space; Esc and M do not start it), M and
a button mute the sound; on a line so slow that the page itself takes seconds, a click on the start
screen before the page's script has arrived starts the demo all the same; after the last flash the
page says that the show has ended, and Esc ends the demo without an uncaught error.
Usage: browser_test.py SITE_DIR FAULT_SITE_DIR"""
import base64, json, os, re, shutil, socket, struct, subprocess, sys, tempfile, time, urllib.request, zlib
import websocket
from web_checks import check, failures, free_port, poll, project_version

site, fault_site = (os.path.realpath(p) for p in sys.argv[1:3])
source = os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "..")
version = project_version()
warning = "Warning: this show has full-screen white flashes and pulsing lights."


class Page:
    def __init__(self, url):
        self.ws = websocket.create_connection(url, timeout=30)
        self.next_id, self.console, self.events, self.log = 0, [], [], []
        self.call("Runtime.enable")
        self.call("Log.enable")

    def receive(self):
        message = json.loads(self.ws.recv())
        if message.get("method") == "Runtime.consoleAPICalled":
            self.console.append(" ".join(str(a.get("value", "")) for a in message["params"]["args"]))
        elif message.get("method") == "Log.entryAdded":
            entry = message["params"]["entry"]
            self.log.append(f"{entry['source']} {entry['level']}: {entry['text']} {entry.get('url', '')}")
        elif "method" in message:
            self.events.append(message)
        return message

    def event(self, method, seconds):
        """The parameters of the first event `method` seen (now or within `seconds`), or None."""
        end = time.monotonic() + seconds
        while True:
            for e in self.events:
                if e["method"] == method:
                    self.events.remove(e)
                    return e["params"]
            if time.monotonic() >= end:
                return None
            self.ws.settimeout(max(0.05, end - time.monotonic()))
            try:
                self.receive()
            except websocket.WebSocketTimeoutException:
                pass
            finally:
                self.ws.settimeout(30)

    def call(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = self.receive()
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message["result"]

    def js(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def click(self, x=400, y=300):
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def key(self, code, key, virtual, text=None):
        """A key pressed and let go; with `text` it types it too, as Enter on a focused control must."""
        for kind in ("keyDown", "keyUp"):
            typed = {"text": text} if text and kind == "keyDown" else {}
            self.call("Input.dispatchKeyEvent", type=kind, code=code, key=key, windowsVirtualKeyCode=virtual, **typed)

    def wait(self, expression, seconds):
        return poll(self.js, expression, seconds)

    def throttle(self, bytes_per_second):
        """A slow line, with 150 ms each way and nothing cached; None: the line as it is."""
        if bytes_per_second is None:
            self.call("Network.emulateNetworkConditions", offline=False, latency=0, downloadThroughput=-1,
                      uploadThroughput=-1)
            self.call("Network.setCacheDisabled", cacheDisabled=False)
            self.call("Network.disable")
        else:
            self.call("Network.enable")
            self.call("Network.setCacheDisabled", cacheDisabled=True)
            self.call("Network.emulateNetworkConditions", offline=False, latency=150,
                      downloadThroughput=bytes_per_second, uploadThroughput=bytes_per_second)

    def tap(self, x, y):
        self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def centre(self, selector):
        return self.js(f"""(() => {{ const r = document.querySelector('{selector}').getBoundingClientRect();
            return [r.x + r.width / 2, r.y + r.height / 2]; }})()""")

    def colour(self):
        """The canvas's mean red, green and blue."""
        return self.js("""(() => { const d = document.getElementById('screen').getContext('2d')
            .getImageData(0, 0, 320, 240).data; const s = [0, 0, 0];
            for (let i = 0; i < d.length; i += 4) { s[0] += d[i]; s[1] += d[i + 1]; s[2] += d[i + 2]; }
            return s.map(v => v / (d.length / 4)); })()""")


def colour_is(test):
    """A JavaScript expression: whether the canvas's mean colour passes `test` (over r, g, b in 0..255)."""
    return ("(() => { const d = document.getElementById('screen').getContext('2d')"
            ".getImageData(0, 0, 320, 240).data; let r = 0, g = 0, b = 0;"
            "for (let i = 0; i < d.length; i += 4) { r += d[i]; g += d[i + 1]; b += d[i + 2]; }"
            f"r /= 76800; g /= 76800; b /= 76800; return {test}; }})()")


# The sweep's red logo (from the song's second scene marker on) and the field (its third).
red_logo, field = "r > 8 && r > 4 * b && r > 4 * g", "g > 20 && b > r && g > 2 * r"


def xm_module():
    """A module of our own: one channel, speed 6 at 125 BPM (a row every 120 ms), syncs W00 on rows
    2, 4, 6 and 8 of a 64-row pattern, and no instruments."""
    cells = []
    for row in range(64):
        cells.append(bytes([0x98, 32, 0]) if row in (2, 4, 6, 8) else bytes([0x80]))
    packed = b"".join(cells)
    pattern = struct.pack("<IBHH", 9, 0, 64, len(packed)) + packed
    header = (b"Extended Module: " + b"browser test".ljust(20) + b"\x1a" + b"FastTracker v2.00".ljust(20) +
              struct.pack("<HIHHHHHHHH", 0x0104, 276, 1, 0, 1, 1, 0, 1, 6, 125) + bytes(256))
    return header + pattern


def png():
    """A PNG of one black pixel."""
    chunk = lambda kind, data: (struct.pack(">I", len(data)) + kind + data +
                                struct.pack(">I", zlib.crc32(kind + data)))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 0, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(b"\x00\x00")) + chunk(b"IEND", b""))


def bytes_in_page(data):
    """A JavaScript expression for a Uint8Array of `data`."""
    return f"Uint8Array.from(atob('{base64.b64encode(data).decode()}'), c => c.charCodeAt(0))"
def new_tab():
    """A page of its own in a new tab: no script another check added runs in it."""
    request = urllib.request.Request(f"http://127.0.0.1:{debug_port}/json/new?about:blank", method="PUT")
    tab = Page(json.load(urllib.request.urlopen(request, timeout=10))["webSocketDebuggerUrl"])
    tab.call("Page.enable")
    return tab


simd_browsers = "Chrome/Edge 91+, Firefox 89+, Safari 16.4+"
reject_compile = """for (const name of ['compile', 'compileStreaming', 'instantiate', 'instantiateStreaming'])
    WebAssembly[name] = () => Promise.reject(new WebAssembly.{0}('forced by the test'));"""
# Each way the page can fail: where it is opened, what is done to the browser first, whether the
# failure needs a click on the start screen, and the one sentence the page must show.
failure_cases = [
    ("a page opened as a file", "file", None, False,
     "Open this page through a web server, e.g. ./run web: a page opened as a file may not load the demo's program and music."),
    ("a browser without WebAssembly SIMD", "site", "WebAssembly.validate = () => false;", False,
     f"This browser lacks WebAssembly SIMD, which the demo needs: {simd_browsers}."),
    ("a browser that cannot compile the program", "site", reject_compile.format("CompileError"), True,
     f"This browser could not compile the demo (CompileError: forced by the test); it needs {simd_browsers}."),
    ("any other start-up failure", "site", reject_compile.format("RuntimeError"), True,
     "The demo could not start: forced by the test."),
]


def check_failures():
    for what, where, script, click, sentence in failure_cases:
        tab = new_tab()
        if script:
            tab.call("Page.addScriptToEvaluateOnNewDocument", source=script)
        tab.call("Page.navigate", url=site_url if where == "site" else "file://" + os.path.join(site, "index.html"))
        tab.wait("document.readyState === 'complete'", 10)
        if click:
            tab.click()
        shown = tab.wait("""(() => { const e = document.getElementById('failure-text');
            return e && e.textContent && e.checkVisibility() && document.getElementById('start').hidden && e.textContent; })()""", 10)
        check(shown == sentence, f"{what}: the page says \"{sentence}\" in place of the start screen: {shown!r}")
        tab.ws.close()


# The viewports the corner's controls are checked in: landscape wider than 4:3, exactly 4:3, and a
# phone held upright and sideways.
viewports = [(1280, 800, False), (800, 600, False), (360, 640, True), (640, 360, True)]


def check_controls():
    tab = new_tab()
    tab.call("Page.navigate", url=site_url)
    tab.wait("typeof window.quendralis === 'object'", 10)
    label = "document.getElementById('fullscreen').textContent"
    labels = [tab.js(label)]
    for full in (True, False):
        tab.click(*tab.centre("#fullscreen"))
        tab.wait(f"!!document.fullscreenElement === {str(full).lower()} && {label} !== {json.dumps(labels[-1])}", 5)
        labels.append(tab.js(label))
    check(labels == ["Full screen", "Leave full screen", "Full screen"],
          f"the full-screen button says what it does: {labels}")
    for width, height, mobile in viewports:
        tab.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1, mobile=mobile)
        boxes = tab.js("""(() => { const box = e => { const r = e.getBoundingClientRect();
            return [r.left, r.top, r.right, r.bottom]; };
            return [box(document.getElementById('screen')), ...[...document.querySelectorAll('#controls button')].map(box)]; })()""")
        picture, controls = boxes[0], boxes[1:]
        apart = all(c[0] >= picture[2] or c[2] <= picture[0] or c[1] >= picture[3] or c[3] <= picture[1] for c in controls)
        inside = all(c[0] >= 0 and c[1] >= 0 and c[2] <= width and c[3] <= height for c in controls)
        large = all(c[2] - c[0] >= 44 and c[3] - c[1] >= 44 for c in controls)
        check(len(controls) == 2 and apart and inside and large,
              f"at {width}x{height} the controls are on the page, at least 44 px square and off the picture "
              f"{[round(v) for v in picture]}: {[[round(v) for v in c] for c in controls]}")
    check(tab.js("quendralis.runs") == 0, "a click on a control does not start the demo")
    tab.ws.close()


def check_touch():
    tab = new_tab()
    tab.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)
    tab.call("Page.navigate", url=site_url)
    tab.wait("typeof window.quendralis === 'object'", 10)
    tab.tap(400, 300)
    check(tab.wait("quendralis.frames > 0", 5), "a tap on the start screen starts the demo")
    taps = None
    for tap in range(1, 13):
        tab.tap(*tab.centre("#screen"))
        if tab.wait(colour_is(red_logo), 1.5):
            taps = tap
            break
    check(taps is not None, f"taps on the picture move the song on to the sweep's red logo (after {taps} taps)")
    tab.ws.close()


def check_keyboard():
    tab = new_tab()
    tab.call("Page.navigate", url=site_url)
    tab.wait("typeof window.quendralis === 'object'", 10)
    canvas = tab.js("[document.getElementById('screen').getAttribute('role'),"
                    "document.getElementById('screen').getAttribute('aria-label')]")
    check(canvas[0] == "img" and canvas[1].startswith("The quendralis demo: "),
          f"the canvas is an image with a label that describes the show: {canvas}")
    focus = "document.activeElement.id"
    tab.key("Tab", "Tab", 9)
    first = tab.js(focus)
    tab.key("Escape", "Escape", 27)
    tab.key("ShiftLeft", "Shift", 16)
    tab.key("Tab", "Tab", 9)
    second = tab.js(focus)
    check([first, second] == ["begin", "file"] and tab.js("quendralis.runs") == 0,
          f"Tab moves the focus to the start button and on to \"choose one\"; Tab, Esc and Shift do not start "
          f"the demo: {[first, second]}")
    tab.call("Page.setInterceptFileChooserDialog", enabled=True)
    tab.key("Enter", "Enter", 13, "\r")
    check(tab.event("Page.fileChooserOpened", 5) is not None and tab.js("quendralis.runs") == 0,
          "Enter on \"choose one\" opens the file chooser and does not start the demo")
    mute = "[document.getElementById('mute').textContent, quendralis.outputGain()]"
    labels = [tab.js(mute)]
    tab.key("KeyM", "m", 77)
    labels.append(tab.js(mute))
    check(labels == [["Mute", None], ["Unmute", None]] and tab.js("quendralis.runs") == 0,
          f"M on the start screen mutes and does not start the demo: {labels}")
    tab.js("document.getElementById('begin').focus()")
    tab.key("Enter", "Enter", 13, "\r")
    check(tab.wait("quendralis.frames > 0", 5) and tab.js("quendralis.runs") == 1, "Enter on the start button starts the demo")
    labels = [tab.js(mute)]
    tab.key("KeyM", "m", 77)
    labels.append(tab.js(mute))
    tab.click(*tab.centre("#mute"))
    labels.append(tab.js(mute))
    check(labels == [["Unmute", 0], ["Mute", 1], ["Unmute", 0]], f"M and the mute button switch the sound off and on: {labels}")
    tab.ws.close()


def check_click_before_the_script():
    """On a line so slow that the page itself takes seconds to arrive, the start screen is up before
    the page's script at its end: a click on it then starts the demo once everything is in."""
    tab = new_tab()
    tab.throttle(1500)
    tab.call("Page.navigate", url=site_url)
    early = tab.wait("document.getElementById('start') !== null && document.getElementById('start').checkVisibility()"
                     " && window.quendralis === undefined", 20)
    if early:
        tab.click()
    before_script = tab.js("window.quendralis === undefined")
    tab.throttle(None)
    check(bool(early) and before_script and
          bool(tab.wait("window.quendralis && quendralis.runs === 1 && quendralis.frames > 0", 30)),
          "a click on the start screen before the page's script has arrived starts the demo when all is in")
    tab.ws.close()


def check_end():
    tab = new_tab()
    tab.call("Page.navigate", url=site_url)
    tab.wait("typeof window.quendralis === 'object'", 10)
    tab.click()
    tab.wait("quendralis.frames > 0", 5)
    # Space held runs through the scenes to the last flash and the black end, where the music plays on.
    tab.call("Input.dispatchKeyEvent", type="keyDown", code="Space", key=" ", windowsVirtualKeyCode=32)
    finished = tab.wait("quendralis.finished && document.getElementById('finished').checkVisibility() &&"
                        "document.getElementById('finished').textContent", 90)
    tab.call("Input.dispatchKeyEvent", type="keyUp", code="Space", key=" ", windowsVirtualKeyCode=32)
    check(finished == "The show has ended; the music plays on until Esc. Reload the page to watch it again." and
          tab.js(colour_is("r + g + b === 0")), f"after the black end the page says that the show has ended: {finished!r}")
    tab.key("Escape", "Escape", 27)
    check(tab.wait("quendralis.ended", 5) and tab.js("quendralis.exitCode") == 0, "Esc ends the demo with exit code 0")
    # An error thrown as the demo ended is reported by the end of that task: one more task, then look.
    tab.js("new Promise(resolve => setTimeout(resolve, 0))")
    uncaught = [(e["params"]["exceptionDetails"].get("text") + " " + e["params"]["exceptionDetails"].get("exception", {})
                 .get("description", "")).strip() for e in tab.events if e["method"] == "Runtime.exceptionThrown"]
    check(uncaught == [], f"the demo ends without an uncaught error: {uncaught}")
    tab.ws.close()


server = chromium = None
profile = tempfile.mkdtemp(prefix="quendralis-chromium-")
files = tempfile.mkdtemp(prefix="quendralis-files-")
# The server's root holds nothing but the two sites, each in a folder of its own.
root = tempfile.mkdtemp(prefix="quendralis-root-")
os.symlink(site, os.path.join(root, "quendralis"))
os.symlink(fault_site, os.path.join(root, "quendralis-fault"))
try:
    port = free_port()
    server = subprocess.Popen([sys.executable, os.path.join(source, "platform", "web", "serve.py"), "--port", str(port),
                               root], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    base = f"http://127.0.0.1:{port}"
    site_url, fault_url = base + "/quendralis/", base + "/quendralis-fault/"
    for _ in range(100):
        try:
            urllib.request.urlopen(site_url, timeout=1)
            break
        except OSError:
            time.sleep(0.1)
    debug_port = free_port()
    flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
             "--disable-component-update", "--disable-sync", "--window-size=800,600",
             f"--user-data-dir={profile}", f"--remote-debugging-port={debug_port}"]
    if os.geteuid() == 0:
        flags.append("--no-sandbox")
    chromium = subprocess.Popen(["chromium", *flags, "about:blank"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    targets = None
    for _ in range(200):
        try:
            targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{debug_port}/json/list", timeout=1))
            if any(t["type"] == "page" for t in targets):
                break
        except OSError:
            pass
        time.sleep(0.1)
    page = Page(next(t for t in targets if t["type"] == "page")["webSocketDebuggerUrl"])
    page.call("Page.enable")
    page.call("Page.navigate", url=site_url)
    check(page.wait("typeof window.quendralis === 'object' && typeof createQuendralis === 'function'", 10),
          f"the page loads from {site_url}")
    # Each line as the page has it (or None), and whether all of it is on the screen.
    shown = page.js("""['version', 'warning'].map(id => { const e = document.getElementById(id);
        if (!e) return null; const r = e.getBoundingClientRect(); return [e.textContent, e.checkVisibility() &&
        r.width > 0 && r.height > 0 && r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight]; })""")
    check(shown == [[f"version {version}", True], [warning, True]],
          f"the start screen shows the version and the warning about flashing lights: {shown}")
    keys = page.js("document.getElementById('start').innerText")
    check(all(k in keys for k in ("Space moves the music on", "Esc ends the show", "full screen")),
          f"the start screen states the keys: {keys!r}")
    title = page.js("document.title")
    check(title == "quendralis, a real-time demo", f"the tab names the demo: {title!r}")
    time.sleep(1)
    check(page.js("quendralis.frames") == 0 and page.js("quendralis.audioFrames") == 0 and
          page.js("quendralis.audioState()") == "none", "before a click no frame is drawn and nothing plays")

    page.click()
    started = time.monotonic()
    blue = page.wait("quendralis.frames > 0 && " + colour_is("b > r && b > 2"), 2)
    check(bool(blue), f"the first scene's blue relief shows within 2 s (after {time.monotonic() - started:.2f} s, "
          f"colour {page.colour()})")
    check(page.js("quendralis.audioState()") == "running", "after the click the AudioContext runs")
    check(page.js("document.title") == title, "the tab keeps its title while the demo plays")
    # The worklet's own fetch is not among the page's resources: that it plays shows it came.
    loaded = page.js("performance.getEntriesByType('resource').map(e => [e.name, e.responseStatus])")
    check(sorted(set(map(tuple, loaded))) == [(site_url + name, 200) for name in ("icon.ico", "quendralis.js",
                                                                                  "quendralis.wasm", "quendralis.xm")],
          f"the page loads its icon, script, program and module from its own folder: {loaded}")
    sizes = page.js("performance.getEntriesByName(location.href + 'quendralis.wasm')"
                    ".map(e => [e.encodedBodySize, e.decodedBodySize])[0]")
    check(sizes and 0 < sizes[0] < sizes[1] / 2, f"the program comes compressed to less than half its size: {sizes}")
    f0, a0, t0 = page.js("quendralis.frames"), page.js("quendralis.audioFrames"), time.monotonic()
    time.sleep(3)
    f1, a1, t1 = page.js("quendralis.frames"), page.js("quendralis.audioFrames"), time.monotonic()
    fps, rate = (f1 - f0) / (t1 - t0), (a1 - a0) / (t1 - t0)
    check(40 <= fps <= 75, f"frames at about the display rate: {fps:.1f} a second")
    check(40000 <= rate <= 56000, f"the demo pulls sound at about 48 000 frames a second: {rate:.0f}")

    def press_space_until(test):
        """Presses Space until the canvas's mean colour passes `test` (JavaScript over r, g, b in
        0..255); the number of presses, or None."""
        for press in range(1, 13):
            page.key("Space", " ", 32)
            if page.wait(colour_is(test), 1.5):
                return press
        return None

    presses = press_space_until(red_logo)
    check(presses is not None, f"Space moves the song on to the sweep's red logo (after {presses} presses)")
    presses = press_space_until(field)
    check(presses is not None, f"further presses reach the field (after {presses} more presses)")
    page.key("KeyF", "f", 70)
    check(page.wait("document.fullscreenElement !== null", 3), "F shows the demo full screen")
    page.key("KeyF", "f", 70)
    check(page.wait("document.fullscreenElement === null", 3), "and F again leaves full screen")

    page.key("Escape", "Escape", 27)
    check(page.wait("quendralis.ended", 5) and page.js("quendralis.exitCode") == 0, "Esc ends the demo with exit code 0")
    check(page.js("!document.getElementById('ended').hidden && document.getElementById('ended').innerText"
                  ".startsWith('The end.\\n')"), "the page says that the demo has ended")
    frames = page.js("quendralis.frames")
    time.sleep(1)
    check(page.js("quendralis.frames") == frames, "no frame is drawn after Esc")
    check(any("exit code 0" in line for line in page.console), "the console shows exit code 0")
    check(page.js("quendralis.audioState()") != "running", "the sound stops")
    page.click()
    check(page.wait(f"quendralis.runs === 2 && quendralis.frames > {frames} && quendralis.audioState() === 'running'", 5),
          "a click on the end's page starts the demo again, with sound")

    # A dropped module: its syncs on rows 2 to 8 move the show off the first scene within seconds.
    module = base64.b64encode(xm_module()).decode()
    page.js(f"""(() => {{ const bytes = Uint8Array.from(atob('{module}'), c => c.charCodeAt(0));
        const transfer = new DataTransfer(); transfer.items.add(new File([bytes], 'test.xm'));
        document.dispatchEvent(new DragEvent('drop', {{ dataTransfer: transfer, bubbles: true, cancelable: true }})); }})()""")
    check(page.wait("quendralis.runs === 3 && quendralis.frames > 0 && !quendralis.ended", 5),
          "a dropped module restarts the demo")
    # With the shipped module the blue relief stays on for many seconds; this one's four syncs move
    # the show on to a red and violet picture at about 4 s (as the native capture shows).
    moved = page.wait(colour_is("r > b && r > 40"), 8)
    check(bool(moved), f"the dropped module's syncs drive a scene change (colour {page.colour()})")

    # A module chosen on the start screen of a fresh page: the click on "choose one" opens the file
    # chooser, which the protocol answers with a file of the machine's own.
    chosen = os.path.join(files, "chosen.xm")
    with open(chosen, "wb") as f:
        f.write(xm_module())
    page.call("Page.navigate", url=site_url)
    check(page.wait("typeof window.quendralis === 'object' && quendralis.runs === 0", 10), "the page loads again")
    page.call("Page.setInterceptFileChooserDialog", enabled=True)
    x, y = page.js("""(() => { const r = document.querySelector('#start label').getBoundingClientRect();
        return [r.x + r.width / 2, r.y + r.height / 2]; })()""")
    page.click(x, y)
    chooser = page.event("Page.fileChooserOpened", 5)
    check(chooser is not None and page.js("quendralis.runs") == 0,
          "a click on \"choose one\" opens the file chooser and does not start the demo")
    if chooser is not None:
        page.call("DOM.setFileInputFiles", files=[chosen], backendNodeId=chooser["backendNodeId"])
    check(page.wait("quendralis.runs === 1 && quendralis.frames > 0 && !quendralis.ended", 5),
          "a chosen module starts the demo")
    check(page.wait("quendralis.audioState() === 'running'", 2), "with the chosen module the AudioContext runs")
    moved = page.wait(colour_is("r > b && r > 40"), 8)
    check(bool(moved), f"the chosen module's syncs drive a scene change (colour {page.colour()})")
    page.call("Page.setInterceptFileChooserDialog", enabled=False)

    # Files that are no module: each gets its line naming it and saying why, and the run playing
    # before plays on with its sound. The noise is made in the page: 70 MB through the protocol
    # would take long.
    noise = """(() => { const b = new Uint8Array(70 * 1024 * 1024);
        for (let i = 0; i < b.length; i += 65536) crypto.getRandomValues(b.subarray(i, i + 65536)); return b; })()"""
    for name, data, why in (("black.png", bytes_in_page(png()), "not a module libopenmpt can play"),
                            ("empty.xm", "new Uint8Array(0)", "not a module libopenmpt can play"),
                            ("notes.txt", bytes_in_page(b"Not music, only words.\n" * 40), "not a module libopenmpt can play"),
                            ("noise.bin", noise, "larger than 64 MiB")):
        page.js("document.getElementById('message') && (document.getElementById('message').hidden = true)")
        runs, audio_frames = page.js("quendralis.runs"), page.js("quendralis.audioFrames")
        page.js(f"""(() => {{ const transfer = new DataTransfer(); transfer.items.add(new File([{data}], '{name}'));
            document.dispatchEvent(new DragEvent('drop', {{ dataTransfer: transfer, bubbles: true, cancelable: true }})); }})()""")
        said = page.wait("document.getElementById('message') && !document.getElementById('message').hidden &&"
                         "document.getElementById('message').textContent", 10)
        frames = page.js("quendralis.frames")
        plays_on = page.wait(f"quendralis.frames > {frames} + 10 && quendralis.audioFrames > {audio_frames} + 4800", 5)
        check(said == f"{name}: {why}." and page.js("quendralis.runs") == runs and not page.js("quendralis.ended")
              and bool(plays_on), f"a dropped {name} says {said!r}, and the music plays on")

    page.call("Page.navigate", url=fault_url)
    page.wait("typeof window.quendralis === 'object'", 10)
    page.click()
    shown = page.wait("!document.getElementById('box').hidden && [document.getElementById('box-title')"
                      ".textContent, document.getElementById('box-text').textContent]", 5)
    check(shown == ["Test area", "LoadFont> FindResource FAILED"], f"the overlay shows the message box: {shown}")
    check(any("Test area: LoadFont> FindResource FAILED" in line for line in page.console),
          "the message box is printed to the console")

    # A first key that a browser does not count as a gesture (Shift, Esc) does not start the demo.
    page.call("Page.navigate", url=site_url)
    page.wait("typeof window.quendralis === 'object' && quendralis.readyTime !== null", 10)
    for code, key, virtual in (("ShiftLeft", "Shift", 16), ("Escape", "Escape", 27)):
        page.key(code, key, virtual)
    time.sleep(0.5)
    check(page.js("quendralis.runs === 0 && quendralis.frames === 0 && quendralis.audioState() !== 'running' &&"
                  "!document.getElementById('start').hidden"), "Shift and Esc on the start screen start nothing")

    # A browser that holds the sound back (as some do for a key they do not count as a gesture): the
    # demo starts, Space moves the song on to the sweep's red logo (its marker at 32 s), the clock
    # alone, without any other input, paces it on to the field (at 44.8 s), and a later click lets
    # the sound run.
    held_back = page.call("Page.addScriptToEvaluateOnNewDocument", source="""(() => {
        const Real = window.AudioContext;
        window.AudioContext = class extends Real {
          constructor(options) { super(options); this.suspend(); }
          resume() { return window.letSoundRun ? super.resume() : Promise.resolve(); }
        }; })();""")
    page.call("Page.navigate", url=site_url)
    page.wait("typeof window.quendralis === 'object' && quendralis.readyTime !== null", 10)
    page.click()
    check(page.wait("quendralis.runs === 1 && quendralis.frames > 0 && quendralis.audioState() === 'suspended'", 5)
          and page.js("quendralis.audioFrames") == 0,
          f"with its sound held back the demo starts ({page.js('quendralis.audioState()')})")
    presses = press_space_until(red_logo)
    started = time.monotonic()
    check(presses is not None and page.wait(colour_is(field), 30) and
          page.js("quendralis.audioState()") == "suspended",
          f"with the sound held back Space moves the song on to the red logo (after {presses} presses), and the "
          f"clock alone paces it to the field after {time.monotonic() - started:.1f} s (colour {page.colour()})")
    page.js("window.letSoundRun = true")
    page.click()
    check(page.wait("quendralis.audioState() === 'running'", 3), "a later click lets the sound run")
    audio_frames = page.js("quendralis.audioFrames")
    check(page.wait(f"quendralis.audioFrames > {audio_frames} + 48000", 3), "and the demo feeds it")
    page.call("Page.removeScriptToEvaluateOnNewDocument", identifier=held_back["identifier"])

    # A first visit on a slow line: 1.6 Mbit/s with 150 ms each way, nothing cached. The start screen
    # shows before the program is in and says how much has arrived; a click made then starts the
    # demo as soon as the program and the module are in.
    page.throttle(200000)
    page.call("Page.navigate", url=site_url)
    shown = page.wait("document.getElementById('start') && !document.getElementById('start').hidden &&"
                      "(document.getElementById('loading') || document.getElementById('start')).textContent", 10)
    # At once, as a person would: the page's script may not have run yet.
    early = page.js("!(window.quendralis && quendralis.readyTime !== null)")
    page.click()
    counting = page.wait("window.quendralis && quendralis.readyTime === null && /^Starting as soon as it has loaded: [0-9.]+ MB of "
                         "[0-9.]+ MB in\\.$/.test(document.getElementById('loading').textContent) &&"
                         "document.getElementById('loading').textContent", 10)
    check(early and bool(counting), f"on a slow line the start screen shows while loading ({shown!r}), and after a "
          f"click it counts what has arrived: {counting!r}")
    check(page.wait("quendralis.frames > 0 && quendralis.audioState() === 'running'", 90),
          "the click made while loading starts the demo with sound when it is in")
    painted, ready, first = page.js("""[performance.getEntriesByName('first-contentful-paint').map(e => e.startTime)[0],
        quendralis.readyTime, quendralis.firstFrameTime]""")
    ms = lambda t: "never" if t is None else f"{t:.0f} ms"
    print(f"slow line: start screen painted at {ms(painted)}, program and module in at {ms(ready)}, "
          f"first frame at {ms(first)} after navigation", flush=True)
    check(None not in (painted, ready, first) and painted < ready <= first,
          "the start screen comes before the program, the first frame after it")
    page.throttle(None)

    # A browser without WebAudio: the demo says once that it plays silently, and the song still runs
    # on the page's clock, so its syncs move the show on as Space skips through it.
    no_audio = page.call("Page.addScriptToEvaluateOnNewDocument",
                         source="delete window.AudioContext; delete window.webkitAudioContext;")
    page.console.clear()
    page.call("Page.navigate", url=site_url)
    check(page.wait("typeof window.quendralis === 'object' && typeof AudioContext === 'undefined'", 10),
          "the page loads without WebAudio")
    page.click()
    check(page.wait("quendralis.frames > 0", 5) and page.js("quendralis.audioFrames") == 0,
          "without WebAudio the demo draws frames and pulls no sound for the page")
    silent = [line for line in page.console if "no sound device" in line]
    check(silent == ["quendralis: no sound device, the demo plays silently (the page has no sound output)"],
          f"the console says once that the demo plays silently: {silent}")
    presses = press_space_until(red_logo)
    check(presses is not None, f"without sound Space moves the song on to the sweep's red logo (after {presses} presses)")

    missing = [line for line in page.log if "404" in line or "Failed to load" in line]
    check(not missing, f"no file is missing on any load: {missing}")
    deprecated = [line for line in page.log + page.console if "ScriptProcessorNode" in line]
    check(not deprecated, f"no deprecated sound node: {deprecated}")

    # A page served over plain http from another machine may run no worklet: the same sound then
    # plays through the older ScriptProcessorNode, taken from the queue as the worklet takes it.
    page.call("Page.removeScriptToEvaluateOnNewDocument", identifier=no_audio["identifier"])
    page.call("Page.addScriptToEvaluateOnNewDocument", source="delete BaseAudioContext.prototype.audioWorklet;")
    page.call("Page.navigate", url=site_url)
    check(page.wait("typeof window.quendralis === 'object' && typeof AudioContext === 'function' && "
                    "!('audioWorklet' in AudioContext.prototype)", 10), "the page loads without worklets")
    page.click()
    check(page.wait("quendralis.audioState() === 'running' && quendralis.audioFrames > 2 * 48000", 10),
          f"without a worklet two seconds of sound are played (frames: {page.js('quendralis.audioFrames')})")
    check_failures()
    check_controls()
    check_touch()
    check_keyboard()
    check_click_before_the_script()
    check_end()
finally:
    if chromium:
        chromium.terminate()
        chromium.wait(10)
    if server:
        server.terminate()
        server.wait(10)
    shutil.rmtree(profile, ignore_errors=True)
    shutil.rmtree(files, ignore_errors=True)
    shutil.rmtree(root, ignore_errors=True)

print("all passed" if not failures else f"{len(failures)} failed", flush=True)
sys.exit(1 if failures else 0)
