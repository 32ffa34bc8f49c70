#!/usr/bin/env python3
"""Serves a folder over HTTP as a static host that compresses should: a file with a FILE.gz beside it
goes out as those bytes with Content-Encoding: gzip to a browser that accepts gzip, so the page's
program crosses a slow line at about a third of its size. The build makes the .gz files.

    serve.py [--port PORT] [--bind ADDRESS] FOLDER
"""
import argparse, email.utils, functools, http.server, os, sys


class Handler(http.server.SimpleHTTPRequestHandler):
    # The module has no registered type; a browser reads it as bytes either way.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".xm": "application/octet-stream"}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?", 1)[0].endswith("/"):
            path = os.path.join(path, "index.html")
        accepts = self.headers.get("Accept-Encoding", "")
        if "gzip" not in [part.split(";")[0].strip() for part in accepts.split(",")] or \
                not os.path.isfile(path) or not os.path.isfile(path + ".gz"):
            return super().send_head()
        f = open(path + ".gz", "rb")
        try:
            stat = os.fstat(f.fileno())
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(stat.st_size))
            self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return f
        except BaseException:
            f.close()
            raise


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("folder")
    options = parser.parse_args()
    handler = functools.partial(Handler, directory=options.folder)
    with http.server.ThreadingHTTPServer((options.bind, options.port), handler) as server:
        print(f"serving {options.folder} on http://{options.bind}:{server.server_port}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
