#!/usr/bin/env python3
"""Completes a built site folder: its index.html from the page with the project's version and the
sizes of the program and the module (the start screen counts the loading against them), the other
files copied in, and beside every file FILE.gz, its gzip with no name and no time in it, so that the
same files give the same bytes; serve.py and static hosts that serve precompressed files send those.

    site.py --version VERSION PAGE SITE_DIR [FILE...]

SITE_DIR already holds quendralis.js and quendralis.wasm (the link writes them there); each FILE is
copied in under its own name (quendralis.xm among them).
"""
import argparse, gzip, os, sys


def write_if_changed(path, data):
    """Leaves an unchanged file alone, so that its time does not move on."""
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except FileNotFoundError:
        pass
    with open(path + ".part", "wb") as f:
        f.write(data)
    os.replace(path + ".part", path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--version", required=True)
    parser.add_argument("page")
    parser.add_argument("site")
    parser.add_argument("files", nargs="*")
    options = parser.parse_args()
    for path in options.files:
        with open(path, "rb") as f:
            write_if_changed(os.path.join(options.site, os.path.basename(path)), f.read())
    with open(options.page, encoding="utf-8") as f:
        page = f.read()
    for token, value in (("@PROJECT_VERSION@", options.version),
                         ("@WASM_BYTES@", os.path.getsize(os.path.join(options.site, "quendralis.wasm"))),
                         ("@MODULE_BYTES@", os.path.getsize(os.path.join(options.site, "quendralis.xm")))):
        page = page.replace(token, str(value))
    write_if_changed(os.path.join(options.site, "index.html"), page.encode("utf-8"))
    for name in sorted(os.listdir(options.site)):
        path = os.path.join(options.site, name)
        if name.endswith((".gz", ".part")) or not os.path.isfile(path):
            continue
        with open(path, "rb") as f:
            write_if_changed(path + ".gz", gzip.compress(f.read(), compresslevel=9, mtime=0))
    return 0


if __name__ == "__main__":
    sys.exit(main())
