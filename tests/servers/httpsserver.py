#!/usr/bin/env python3
"""Serves a directory over HTTPS with the given certificate (for the TLS checks of the
initial data download). With --redirect-http URL every path under /zu-http/ is answered
by a redirect (301) to URL followed by the rest of the path, as a server would that sends
its visitors back to plain HTTP. Every path under /zu-datei/ is redirected to the same
path under file:///etc/, as a hostile server might."""
import argparse
import functools
import http.server
import ssl

REDIRECT_PREFIX = "/zu-http/"
FILE_PREFIX = "/zu-datei/"


class Handler(http.server.SimpleHTTPRequestHandler):
    redirect_http = None

    def redirect(self, location):
        self.send_response(301)
        self.send_header("Location", location)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def do_GET(self):
        if self.redirect_http and self.path.startswith(REDIRECT_PREFIX):
            return self.redirect(self.redirect_http + self.path[len(REDIRECT_PREFIX):])
        if self.path.startswith(FILE_PREFIX):
            return self.redirect("file:///etc/" + self.path[len(FILE_PREFIX):])
        super().do_GET()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--directory", required=True)
    p.add_argument("--cert", required=True)
    p.add_argument("--key", required=True)
    p.add_argument("--redirect-http")
    a = p.parse_args()
    Handler.redirect_http = a.redirect_http
    handler = functools.partial(Handler, directory=a.directory)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", a.port), handler)
    tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    tls.load_cert_chain(a.cert, a.key)
    server.socket = tls.wrap_socket(server.socket, server_side=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
