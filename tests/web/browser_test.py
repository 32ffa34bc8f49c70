#!/usr/bin/python3
"""The site in real headless Chromium, driven through the DevTools protocol, each site served from
a sub-folder of our server (platform/web/serve.py) as a static host often has it: the start screen
shows the project's version, the keys and the warning about flashing lights, the tab names the
demo, and the page loads all it needs from its own folder, the program compressed, with no 404 and
no deprecated sound node in the console; nothing plays before a click; after it the sound runs at 48 000 frames a second and frames come at the display's rate; the
first scene shows, Space moves on to the sweep's red logo, F toggles full screen, Esc ends the demo
with exit code 0 and the page says so, and a click there starts it again; a dropped module of our own drives a scene change, and so does one chosen in the
start screen's file input (the file chooser a click on its label opens); a PNG, an empty file, a
text file and 70 MB of noise dropped on it each get their one-line message and the music plays on;
the tests' site shows its message box; a first key that brings no sound (Shift, Esc) starts the
demo, whose song the clock paces until a later click or key lets the sound run; on a slow line the
start screen shows before the program has arrived, counts what has, and a click made while
loading starts the demo when it is in (both times printed); without WebAudio the demo plays
silently and its song still moves the show on; without worklets (plain http from another machine)
the sound plays through the older ScriptProcessorNode.
Usage: browser_test.py SITE_DIR FAULT_SITE_DIR"""
import base64, json, os, re, shutil, socket, struct, subprocess, sys, tempfile, time, urllib.request, zlib
import websocket

site, fault_site = (os.path.realpath(p) for p in sys.argv[1:3])
failures = []
# The version the page must show: the project's one, from its CMakeLists.txt.
source = os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "..")
with open(os.path.join(source, "CMakeLists.txt")) as f:
    version = re.search(r"project\(quendralis VERSION ([0-9]+\.[0-9]+\.[0-9]+)", f.read()).group(1)
warning = "Warning: this show has full-screen white flashes and pulsing lights."


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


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

    def key(self, code, key, virtual):
        for kind in ("keyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", type=kind, code=code, key=key, windowsVirtualKeyCode=virtual)

    def wait(self, expression, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            value = self.js(expression)
            if value:
                return value
            time.sleep(0.05)
        return None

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

    # A first key that a browser does not count as a gesture (Shift, Esc) starts the demo with its
    # sound held back; a later key or click lets the sound run. Meanwhile the clock paces the song:
    # after Shift, without any other input, its syncs bring the sweep's red logo (at 32 s) and then
    # the field (at 44.8 s).
    for code, key, virtual, then in (("ShiftLeft", "Shift", 16, "click"), ("Escape", "Escape", 27, "Space")):
        page.call("Page.navigate", url=site_url)
        page.wait("typeof window.quendralis === 'object' && quendralis.readyTime !== null", 10)
        page.key(code, key, virtual)
        check(page.wait("quendralis.runs === 1 && quendralis.frames > 0", 5) and
              page.js("quendralis.audioState()") == "suspended" and page.js("quendralis.audioFrames") == 0,
              f"{key} first starts the demo with its sound held back ({page.js('quendralis.audioState()')})")
        if key == "Shift":
            started = time.monotonic()
            logo = page.wait(colour_is(red_logo), 50)
            at = time.monotonic() - started
            check(bool(logo) and page.wait(colour_is(field), 30) and page.js("quendralis.audioState()") == "suspended",
                  f"with the sound held back the clock paces the song to the red logo after {at:.1f} s and to the "
                  f"field after {time.monotonic() - started:.1f} s (colour {page.colour()})")
        if then == "click":
            page.click()
        else:
            page.key("Space", " ", 32)
        check(page.wait("quendralis.audioState() === 'running'", 3), f"after {key}, a {then} lets the sound run")
        audio_frames = page.js("quendralis.audioFrames")
        check(page.wait(f"quendralis.audioFrames > {audio_frames} + 48000", 3), "and the demo feeds it")

    # A first visit on a slow line: 1.6 Mbit/s with 150 ms each way, nothing cached. The start screen
    # shows before the program is in and says how much has arrived; a click made then starts the
    # demo as soon as the program and the module are in.
    page.call("Network.enable")
    page.call("Network.setCacheDisabled", cacheDisabled=True)
    page.call("Network.emulateNetworkConditions", offline=False, latency=150, downloadThroughput=200000,
              uploadThroughput=200000)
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
    page.call("Network.emulateNetworkConditions", offline=False, latency=0, downloadThroughput=-1, uploadThroughput=-1)
    page.call("Network.setCacheDisabled", cacheDisabled=False)
    page.call("Network.disable")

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
