#!/usr/bin/env python3
"""Serves the game's folder on this computer only, sending the gzip copy beside a file (tavik.wasm.gz for
tavik.wasm) with Content-Encoding: gzip to a browser that takes it, so that the module and its data arrive
compressed:
    python3 serve.py [PORT]        default 8000; then open http://127.0.0.1:8000/
It listens on 127.0.0.1: other computers cannot reach it. To offer the game to others, put the folder on a real
web server and let it send the .gz copies the same way (nginx: gzip_static on)."""
import http.server
import os
import sys

TYPES = {".wasm": "application/wasm", ".data": "application/octet-stream", ".js": "text/javascript",
         ".webmanifest": "application/manifest+json", ".svg": "image/svg+xml"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def send_head(self):
        path = self.translate_path(self.path)
        takes_gzip = "gzip" in self.headers.get("Accept-Encoding", "")
        if takes_gzip and os.path.isfile(path) and os.path.isfile(path + ".gz"):
            try:
                file = open(path + ".gz", "rb")
            except OSError:
                return super().send_head()
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(os.fstat(file.fileno()).st_size))
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return file
        return super().send_head()


def main():
    port = int(sys.argv[1]) if len(sys.argv) > 1 else 8000
    os.chdir(os.path.dirname(os.path.abspath(__file__)))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    print(f"serving the game at http://127.0.0.1:{server.server_address[1]}/ (this computer only; Ctrl+C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
